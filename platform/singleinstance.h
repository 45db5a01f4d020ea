// One running program per user session. The first instance listens on a
// local socket; a later start connects to it, asks it to come forward and
// ends. The socket lives in the user's runtime folder, so other users and
// other sessions each have their own.
#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;

class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(QObject *parent = nullptr);
    ~SingleInstance() override;

    static QString serverName();

    // True when another instance answered and was asked to come forward.
    static bool activateRunningInstance(int timeoutMs = 2000);
    // Starts listening; false when another instance holds the name.
    bool listen();
    // Stops listening, so that a new instance (a restart) may take over.
    void close();

signals:
    void activationRequested();

private:
    std::unique_ptr<QLocalServer> m_server;
};
