/*
 * Runs one SIPp process per object. start builds its command line and points its working directory
 * and merged output into a temporary folder; waitForExit and succeeded judge its end, and report
 * gathers the tail of every file left in that folder. The destructor kills a run still going.
 */
#include "sipprunner.h"

#include "ports.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

SippRunner::SippRunner() = default;

SippRunner::~SippRunner()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool SippRunner::start(const QString &scenario, const SippOptions &options)
{
    // The local port was only free when chosen; port() returns it for peers to target.
    m_port = TestSupport::freeUdpPort();
    QStringList arguments;
    // The remote address, when given, goes first as sipp's target; each key becomes "-key name
    // value".
    if (!options.remote.isEmpty())
        arguments << options.remote;
    arguments << QStringLiteral("-sf") << QStringLiteral(TIVOK_TEST_DATA_DIR "/") + scenario
              << QStringLiteral("-i") << QStringLiteral("127.0.0.1") << QStringLiteral("-mi")
              << QStringLiteral("127.0.0.1") << QStringLiteral("-p") << QString::number(m_port)
              << QStringLiteral("-m") << QString::number(options.calls)
              << QStringLiteral("-nostdin") << QStringLiteral("-trace_err")
              << QStringLiteral("-timeout") << QStringLiteral("150s");
    for (const auto &key : options.keys)
        arguments << QStringLiteral("-key") << key.first << key.second;
    // Files sipp writes into its working directory land in the folder that report() lists, beside
    // sipp.out.
    m_process.setWorkingDirectory(m_folder.path());
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setStandardOutputFile(m_folder.filePath(QStringLiteral("sipp.out")));
    // SIPp draws a screen unless told the terminal cannot.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TERM"), QStringLiteral("dumb"));
    m_process.setProcessEnvironment(environment);
    m_process.start(QStringLiteral("sipp"), arguments);
    return m_process.waitForStarted(10000);
}

bool SippRunner::waitForExit(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // Polls in 50 ms steps until the process ends or the deadline passes.
    while (m_process.state() != QProcess::NotRunning && !deadline.hasExpired())
        m_process.waitForFinished(50);
    return m_process.state() == QProcess::NotRunning;
}

bool SippRunner::succeeded() const
{
    // False while running, after a crash or on a non-zero exit code.
    return m_process.state() == QProcess::NotRunning
        && m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

QString SippRunner::report() const
{
    QString text = QStringLiteral("sipp exit code %1\n").arg(m_process.exitCode());
    const QDir folder(m_folder.path());
    // Each file adds a "--- name" heading and at most its last 3000 bytes.
    for (const QString &name : folder.entryList(QDir::Files)) {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            text += QStringLiteral("--- %1\n").arg(name)
                + QString::fromUtf8(file.readAll().right(3000));
    }
    return text;
}
