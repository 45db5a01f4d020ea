#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// One real bin/linphonec process with a home and a linphonerc of its own,
// driven line by line the way the program drives it: the peer of the
// engine's own tests, and the door intercom that calls the program in the
// telephony tests.
class EnginePeer
{
public:
    enum class DtmfMode { Rfc2833, SipInfo, InBand };

    struct Settings
    {
        int sipPort = 0; // 0: a free port chosen now; -1: random
        QByteArray address = "127.0.0.1"; // the loopback address it binds to
        DtmfMode dtmf = DtmfMode::InBand;
        bool video = false;
        QByteArray natAddress; // use_nat=1 with this nat_address when set
        QByteArray extra; // more linphonerc text, appended as is
    };

    explicit EnginePeer(const QString &name);
    ~EnginePeer();

    // Writes the linphonerc and starts the engine with -d LEVEL -c FILE.
    bool start(const Settings &settings, const QStringList &arguments = {}, int debugLevel = 0);
    void send(const QByteArray &line);
    void closeInput();
    // Waits until standard output holds `text` `count` times.
    bool waitFor(const QByteArray &text, int timeoutMs = 15000, int count = 1);
    // Reads what arrives within `ms`.
    void settle(int ms);
    bool waitForExit(int timeoutMs = 10000);
    // Sends quit and waits for the process to end.
    bool quit();

    int occurrences(const QByteArray &text) const;
    QByteArray output() const { return m_output; }
    // All the output so far, with what has arrived by now; never waits, so
    // a test can poll it while the program's event loop runs.
    QByteArray received();
    QByteArray errors() const;
    // The protocol lines, prompts removed.
    QList<QByteArray> lines() const;
    QString configPath() const;
    int sipPort() const { return m_sipPort; }
    QProcess &process() { return m_process; }
    QString sipAddress(const QString &user = QStringLiteral("door")) const;

    static int freeRtpPort();
    static QString enginePath();

private:
    void readAvailable();

    QString m_name;
    QTemporaryDir m_home;
    QProcess m_process;
    QByteArray m_output;
    int m_sipPort = 0;
    QString m_address = QStringLiteral("127.0.0.1");
};
