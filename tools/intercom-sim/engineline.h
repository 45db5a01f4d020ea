// The SIP side of one simulated intercom: the project's engine
// (bin/linphonec) as a child process, with a configuration of its own bound
// to the intercom's address, driven by its command lines and read by its
// output lines.
#pragma once

#include <QObject>
#include <QProcess>
#include <QTemporaryDir>

// How door codes travel: as tones in the audio (what Tivok sends), as
// RFC 4733 telephone events, or as SIP INFO requests.
enum class DtmfMode { InBand, Rfc4733, SipInfo };

class EngineLine : public QObject
{
    Q_OBJECT
public:
    struct Settings
    {
        QString enginePath;
        QString name; // shown to the called party
        QString user; // the user part of the intercom's own address
        QString address; // the loopback address the engine binds to
        int sipPort = 5060;
        bool autoAnswer = true; // take the program's calls at once
        DtmfMode dtmf = DtmfMode::InBand;
    };

    explicit EngineLine(const Settings &settings, QObject *parent = nullptr);
    ~EngineLine() override;

    bool start(QString *error);
    void call(const QString &target);
    void hangUp();
    // DTMF digits (0-9 * # A-D) in the current call; false for others.
    bool sendDigits(const QString &digits);
    void registerAt(const QString &registrar, const QString &password);
    bool inCall() const { return m_inCall; }

signals:
    void ready();
    void incoming(const QString &caller);
    void calling();
    void connected();
    void ended();
    void tone(QChar digit);
    void registration(bool ok, const QString &text);
    void problem(const QString &text);

private:
    void send(const QByteArray &line);
    void readOutput();
    void evaluate(const QByteArray &line);

    Settings m_settings;
    QTemporaryDir m_home;
    QProcess m_process;
    QByteArray m_pending;
    bool m_inCall = false;
    bool m_stopping = false;
};
