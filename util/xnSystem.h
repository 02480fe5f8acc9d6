// Files, folders, process and memory helpers over the C library and POSIX.
#pragma once

#include <cstdio>

#pragma GCC visibility push(default)

// Length of an open stream in bytes; its position is kept. 0 for a null stream.
long xnFileLength(FILE* file);

// The current directory into buf (terminated at size - 1); its length, 0 when buf is null,
// size < 1 or the directory cannot be read.
int xnGetCurrentDirectory(char* buf, int size);
int xnGetCurrentDirectory(wchar_t* buf, int size);
[[nodiscard]] bool xnSetCurrentDirectory(const char* path);
[[nodiscard]] bool xnSetCurrentDirectory(const wchar_t* path);
// mkdir with mode 0777.
[[nodiscard]] bool xnCreateDirectory(const char* path);
[[nodiscard]] bool xnCreateDirectory(const wchar_t* path);

int xnGetCurrentProcessID();
[[nodiscard]] int xnCloseSocket(int fd);
int xnStricmp(const char* a, const char* b);

// Free memory in kilobytes as the "free" command reports it (the memory available to
// programs); 0 when the command cannot be run or gives no such line.
int xnGetFreeMemoryInKB();
// Free memory as a percentage of used + free; 0 when unknown.
int xnGetFreeMemoryPercent();

#pragma GCC visibility pop
