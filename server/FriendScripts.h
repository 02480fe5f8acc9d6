#pragma once
// Registers the friend scripts (friends, friends_confirm, friends_add, friends_action,
// friends_cheerup) under /webgame/ on `server`; `service` must outlive it.

#include <httplib.h>

class WebGameService;

void InstallFriendScripts(httplib::Server& server, WebGameService& service);
