/*
 * Runs the external sipp tool as a child process with a scenario from the test data folder, bound
 * to a free UDP port on loopback. start launches it, waitForExit waits for its end, succeeded
 * judges the result and report gathers the exit code and the tail of each file sipp left in
 * m_folder. The destructor kills a run that is still going.
 */
#include "sipprunner.h"

#include "enginepeer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

SippRunner::SippRunner() = default;

SippRunner::~SippRunner()
{
    // A run still going is killed and given up to 5 s to end, so sipp does not outlive the runner.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool SippRunner::start(const QString &scenario, int remotePort, int calls)
{
    // The port sipp binds to is chosen before it starts and passed to it with -p.
    m_port = EnginePeer::freeUdpPort();
    QStringList arguments;
    // A remote port of 0 or less leaves out the target address.
    if (remotePort > 0)
        arguments << QStringLiteral("127.0.0.1:%1").arg(remotePort);
    arguments << QStringLiteral("-sf") << QStringLiteral(TIVOK_TEST_DATA_DIR "/engine/") + scenario
              << QStringLiteral("-i") << QStringLiteral("127.0.0.1") << QStringLiteral("-mi")
              << QStringLiteral("127.0.0.1") << QStringLiteral("-p") << QString::number(m_port)
              << QStringLiteral("-m") << QString::number(calls) << QStringLiteral("-nostdin")
              << QStringLiteral("-trace_err") << QStringLiteral("-timeout")
              << QStringLiteral("90s");
    m_process.setWorkingDirectory(m_folder.path());
    // stdout and stderr both go to sipp.out in the run's folder, where report finds them alongside
    // sipp's own trace files.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setStandardOutputFile(m_folder.filePath(QStringLiteral("sipp.out")));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TERM"), QStringLiteral("dumb"));
    m_process.setProcessEnvironment(environment);
    m_process.start(QStringLiteral(SIPP_EXECUTABLE), arguments);
    return m_process.waitForStarted(10000);
}

bool SippRunner::waitForExit(int timeoutMs)
{
    // A process that has already ended counts as exited without waiting.
    return m_process.state() == QProcess::NotRunning || m_process.waitForFinished(timeoutMs);
}

bool SippRunner::succeeded() const
{
    // Success needs the process to have ended normally with exit code 0; a crash or any other code
    // is a failure.
    return m_process.state() == QProcess::NotRunning
        && m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

QString SippRunner::report() const
{
    // Only the last 3000 bytes of each file are kept, which holds the report to a readable size.
    QString text = QStringLiteral("sipp exit code %1\n").arg(m_process.exitCode());
    const QDir folder(m_folder.path());
    for (const QString &name : folder.entryList(QDir::Files)) {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            text += QStringLiteral("--- %1\n").arg(name)
                + QString::fromUtf8(file.readAll().right(3000));
    }
    return text;
}
