// A program run as a child process with its standard input and output on
// pipes of ours; its standard error and working folder are this program's.
// The pipes exist from construction to destruction: what is written before
// the start waits in the pipe for the child, and a write from another
// thread never meets a closed or reused pipe.
#pragma once

#include <QByteArray>
#include <QStringList>

#include <memory>

class ChildProcess
{
public:
    ChildProcess();
    // Closes our ends of the pipes. A child still running is not ended; it
    // sees its input close and is left to end by itself.
    ~ChildProcess();
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    // False when the pipes could not be made; nothing can be started then.
    bool pipesOpen() const;

    // Starts program with the arguments, not through a shell. False when it
    // could not be started (or has been started before).
    bool start(const QString &program, const QStringList &arguments);

    // Writes data to the child's input in one write; safe from any thread.
    // Up to the pipe's atomic size (4 KiB here) data goes whole or not at
    // all, so writes of different threads never mix; longer data is
    // refused. It never waits: a full pipe (a child that stopped reading)
    // refuses the data, and a child that has gone makes the write fail
    // rather than end this program.
    bool write(const QByteArray &data);

    // Everything the child has written and not yet been read, without
    // waiting; empty when there is nothing (or the child closed its output).
    QByteArray readAvailable();

    // Sleeps until the child's output has something to read or has been
    // closed, until wake() is called, or until timeoutMs have passed (a
    // negative timeout waits without limit). True when the output is ready
    // to be read; wake-ups given meanwhile are all answered by this one.
    bool waitForOutput(int timeoutMs);
    // Cuts the current or next waitForOutput() short; safe from any thread.
    void wake();
    // A read has met the end of the child's output: it has ended or is
    // ending, and waitForOutput() only waits for wake() and the time now.
    bool outputClosed() const;

    // Whether the started child still runs; one that has ended is reaped.
    bool running();

    // Ends the started child at once and waits until it is gone.
    void kill();

private:
    struct Pipes;
    std::unique_ptr<Pipes> d;
};
