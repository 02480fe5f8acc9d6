#pragma once
// Registers the account scripts (register, login, logout, avator_set, value_set,
// value_get) under /webgame/ on `server`; `service` must outlive it.

#include <httplib.h>

class WebGameService;

void InstallAccountScripts(httplib::Server& server, WebGameService& service);
