#pragma once
// Loading of the game's resource tables ("data_new.csv", "dateGift.csv"): the file is read
// whole through the engine's file utilities and parsed by a comma-type xnCSVReader.

#include <cstdint>
#include <string>

#include "util/xnCSVReader.h"

// Reads `path` (a resource name or a full path) into `reader`. False, with the reader left
// empty, when the file is missing or empty; no notice is logged for a missing file.
bool LoadResourceTable(const std::string& path, xnCSVReader& reader);

// A table cell as an unsigned decimal number, as C strtoul base 10 reads it: leading blanks
// skipped, a sign allowed, conversion stopping at the first non-digit, the empty text 0. The
// result is taken modulo 2^32, so "-5" gives 4294967291 (-5 when read as signed).
uint32_t CellToUnsigned(const std::string& cell);
