#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// One SIPp process playing a scenario from tests/data/engine on loopback,
// with its own port chosen free at run time.
class SippRunner
{
public:
    SippRunner();
    ~SippRunner();

    // As server (no remote): waits for requests on port(). As client: sends
    // to 127.0.0.1:remotePort.
    bool start(const QString &scenario, int remotePort = 0, int calls = 1);
    bool waitForExit(int timeoutMs);
    bool succeeded() const;
    int port() const { return m_port; }
    QString report() const; // SIPp's output and error log, for failure messages

private:
    QTemporaryDir m_folder;
    QProcess m_process;
    int m_port = 0;
};
