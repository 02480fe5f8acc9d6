#pragma once
// Registers the word-book choice scripts under /webgame/ on `router`; `service` must outlive
// it.
//   book_get.php  GET            {"code":0,"book":ID}, "book" null when none was stored
//   book_set.php  POST book=ID   stores the player's chosen book; code 4 for an ID outside
//                                [a-z0-9_]{1,32}

#include "server/ScriptRouter.h"

class WebGameService;

void InstallBookScripts(ScriptRouter& router, WebGameService& service);
