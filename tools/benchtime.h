// CPU time as the benchmarks count it: user and system time together, of
// this process or of a peer program run as a child.
#pragma once

#include <QByteArray>
#include <QList>

#include <optional>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Runs the program with its arguments to its end and returns its CPU time;
// none when it cannot be started or fails (no figures rather than wrong ones).
inline std::optional<double> childCpuMs(const QList<QByteArray> &command)
{
    std::vector<const char *> argv;
    for (const QByteArray &argument : command)
        argv.push_back(argument.constData());
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::execvp(argv[0], const_cast<char *const *>(argv.data()));
        ::_exit(127);
    }
    int status = 0;
    rusage usage {};
    if (child < 0 || ::wait4(child, &status, 0, &usage) < 0 || !WIFEXITED(status)
        || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return cpuMsOf(usage);
}
