#pragma once
// Registers the account scripts (register, login, logout, avator_set, value_set,
// value_get) under /webgame/ on `router`; `service` must outlive it.

#include "server/ScriptRouter.h"

class WebGameService;

void InstallAccountScripts(ScriptRouter& router, WebGameService& service);
