#pragma once
// ProcessCpu: the CPU time (user and system) a process and its descendants have used so far,
// read from /proc; how the benchmark prices the front's work per request.

#include <sys/types.h>

// Seconds of CPU used by `root` and every live process below it; 0 when it is gone.
double ProcessTreeCpuSeconds(pid_t root);

// The pid in a pid file (nginx's, HAProxy's), or -1.
pid_t PidFromFile(const char* path);
