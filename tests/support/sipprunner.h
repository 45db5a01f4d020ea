// One SIPp process playing a scenario from tests/data on loopback, on a UDP
// port chosen free at run time. The engine's and the program's tests share it.
#pragma once

#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// What a SIPp run is given beside its scenario.
struct SippOptions
{
    QString remote = {}; // "host:port" to send to; empty: wait for requests on port()
    int calls = 1;
    QList<QPair<QString, QString>> keys = {}; // [name] fields of the scenario
};

class SippRunner
{
public:
    SippRunner();
    ~SippRunner();

    // scenario is a path below tests/data, e.g. "engine/register.xml".
    bool start(const QString &scenario, const SippOptions &options = SippOptions());
    bool waitForExit(int timeoutMs);
    bool succeeded() const;
    int port() const { return m_port; }
    // SIPp's output and error log, for failure messages.
    QString report() const;

private:
    QTemporaryDir m_folder;
    QProcess m_process;
    int m_port = 0;
};
