#pragma once
// Registers the chat scripts (chat_post, chat) under /webgame/ on `server`; `service` must outlive
// it.

#include <httplib.h>

class WebGameService;

void InstallChatScripts(httplib::Server& server, WebGameService& service);
