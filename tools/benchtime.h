// CPU time as the benchmarks count it: user and system time together, of
// this process or of a child that wait4() reported.
#pragma once

#include <sys/resource.h>

inline double cpuMsOf(const rusage &usage)
{
    return usage.ru_utime.tv_sec * 1e3 + usage.ru_utime.tv_usec / 1e3 + usage.ru_stime.tv_sec * 1e3
        + usage.ru_stime.tv_usec / 1e3;
}

inline double selfCpuMs()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return cpuMsOf(usage);
}
