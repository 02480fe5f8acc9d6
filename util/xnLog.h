// The library's append-only log: "log_<process id>.log" in the current directory, one line
// per call, "[YYYY-MM-DD hh:mm:ss]  text" (text cut to 259 bytes). A log that cannot be
// opened is skipped.
#pragma once

#pragma GCC visibility push(default)

// Writes one line; nothing for a null or empty text. flag is not used.
void xnPrintLog(const char* text, int flag = 0);

#pragma GCC visibility pop
