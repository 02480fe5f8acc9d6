#pragma once
// Registers the friend scripts (friends, friends_confirm, friends_add, friends_action,
// friends_cheerup) under /webgame/ on `router`; `service` must outlive it.

#include "server/ScriptRouter.h"

class WebGameService;

void InstallFriendScripts(ScriptRouter& router, WebGameService& service);
