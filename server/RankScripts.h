#pragma once
// Registers the score scripts (rank_set, rank) under /webgame/ on `router`; `service` must outlive
// it.

#include "server/ScriptRouter.h"

class WebGameService;

void InstallRankScripts(ScriptRouter& router, WebGameService& service);
