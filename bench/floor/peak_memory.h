// What a floor program says at its end: its own peak resident memory, read the way the
// benchmark reads the game's (the kernel's high-water mark of the process).
#pragma once
#include <sys/resource.h>

#include <cstdio>

inline void print_peak_memory(const char* program) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%s: peak %ld KiB\n", program, usage.ru_maxrss);
}
