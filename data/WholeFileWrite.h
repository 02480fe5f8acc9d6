#pragma once
// WriteWholeFile: replaces a player file's contents as one piece. The bytes go to a side file
// ("<path>.new") that is renamed over the file only once it is fully written, so a save that
// fails half-way (a full disk) leaves the last good file whole. Where the directory takes no
// new file but the file itself may be written, the file is rewritten in place instead.
// False when the new contents could not be stored; the caller's data is only read.

#include <cstddef>
#include <string>

[[nodiscard]] bool WriteWholeFile(const std::string& path, const void* bytes, size_t size);
