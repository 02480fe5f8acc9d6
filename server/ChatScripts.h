#pragma once
// Registers the chat scripts (chat_post, chat) under /webgame/ on `router`; `service` must outlive
// it.

#include "server/ScriptRouter.h"

class WebGameService;

void InstallChatScripts(ScriptRouter& router, WebGameService& service);
