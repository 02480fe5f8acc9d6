#pragma once
// Registers the score scripts (rank_set, rank) under /webgame/ on `server`; `service` must outlive
// it.

#include <httplib.h>

class WebGameService;

void InstallRankScripts(httplib::Server& server, WebGameService& service);
