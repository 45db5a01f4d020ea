// enginebench: the console SIP engine beside Debian's stock linphonec, in
// one run on loopback.
//
//   enginebench [--runs N] [--idle-seconds S] [--stock /usr/bin/linphonec]
//
// Defaults: 9 runs, 5 idle seconds.
//
// Figures, each the median of N runs:
//   start to ready     process start until the engine takes commands (its
//                      first "linphonec> " prompt)
//   call to connected  "call" sent until the caller reports the call as
//                      connected; the callee is always bin/linphonec -a
//   idle CPU           CPU time used while registered nowhere and idle,
//                      in per cent of one core
//   resident memory    VmRSS after the idle period

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QUdpSocket>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

// Holds the figures of one run; -1 marks a figure that was not measured, which median drops and
// cell prints as "failed".
struct Figures
{
    double readyMs = -1;
    double connectedMs = -1;
    double idleCpuPercent = -1;
    double residentMiB = -1;
};

// Port 0 lets the kernel pick a free loopback port; the socket is released on return so the engine
// can bind it.
int freeUdpPort()
{
    QUdpSocket socket;
    socket.bind(QHostAddress::LocalHost, 0);
    return socket.localPort();
}

QByteArray configText(int sipPort)
{
    QByteArray rc
        = "[sip]\nuse_info=0\nuse_rfc2833=0\nuse_ipv6=0\nsip_port=" + QByteArray::number(sipPort)
        + "\nsip_tcp_port=-1\nsip_tls_port=-1\nbind_address=127.0.0.1\nguess_hostname=0\n"
          "contact=<sip:bench@127.0.0.1>\n"
          "[rtp]\naudio_rtp_port=7078-7200\nvideo_rtp_port=9078-9200\nbind_address=127.0.0.1\n"
          "[net]\nuse_nat=0\nuse_stun=0\nuse_ice=0\n";
    // Full codec sections, so that both engines read the same list.
    const char *codecs[][2] = {{"opus", "48000"}, {"speex", "16000"}, {"speex", "8000"},
                               {"PCMU", "8000"},  {"PCMA", "8000"},   {"GSM", "8000"}};
    for (int i = 0; i < 6; ++i) {
        // Only i = 3 and 4, PCMU and PCMA, are enabled; the bool prints as 1 or 0.
        rc += "[audio_codec_" + QByteArray::number(i) + "]\nmime=" + codecs[i][0] + "\nrate="
            + codecs[i][1] + "\nchannels=1\nenabled=" + QByteArray::number(i == 3 || i == 4) + "\n";
    }
    return rc;
}

// Runs one engine process with its own temporary HOME holding its linphonerc. m_home is declared
// before m_process, so the process object is destroyed before the folder is removed.
class Engine
{
public:
    Engine(const QString &program, const QStringList &extra)
    {
        m_port = freeUdpPort();
        QFile rc(m_home.filePath("linphonerc"));
        rc.open(QIODevice::WriteOnly);
        rc.write(configText(m_port));
        rc.close();
        QDir().mkpath(m_home.filePath(".local/share/linphone"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", m_home.path());
        environment.remove("XDG_DATA_HOME");
        environment.remove("DISPLAY");
        m_process.setProcessEnvironment(environment);
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_program = program;
        m_arguments = QStringList {"-d", "0", "-c", m_home.filePath("linphonerc")} + extra;
    }
    ~Engine()
    {
        // Asks the engine to quit, kills it after 5 s, then gives the killed process up to 2 s
        // more to end.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.write("quit\n");
            if (!m_process.waitForFinished(5000))
                m_process.kill();
            m_process.waitForFinished(2000);
        }
    }

    void start() { m_process.start(m_program, m_arguments); }
    // Looks for text in all output read so far, from m_searchFrom on; a match moves m_searchFrom
    // past it, so two waits for the prompt need two prompts. Polls every 5 ms and fails at the
    // deadline or once the process has exited.
    bool waitFor(const QByteArray &text, int timeoutMs, Qt::CaseSensitivity cs = Qt::CaseSensitive)
    {
        QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            m_output += m_process.readAllStandardOutput();
            // toLower keeps the length of a byte array, so offsets into the lowered copy are valid
            // for m_output too.
            const QByteArray haystack = cs == Qt::CaseSensitive ? m_output : m_output.toLower();
            const QByteArray needle = cs == Qt::CaseSensitive ? text : text.toLower();
            if (haystack.indexOf(needle, m_searchFrom) >= 0) {
                m_searchFrom = haystack.indexOf(needle, m_searchFrom) + needle.size();
                return true;
            }
            if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
                return false;
            m_process.waitForReadyRead(5);
        }
    }
    void send(const QByteArray &line) { m_process.write(line + "\n"); }
    qint64 pid() const { return m_process.processId(); }
    int port() const { return m_port; }

private:
    QTemporaryDir m_home;
    QProcess m_process;
    QString m_program;
    QStringList m_arguments;
    QByteArray m_output;
    qsizetype m_searchFrom = 0;
    int m_port = 0;
};

double cpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // The command name in parentheses may contain spaces, so the fields are split after the last
    // ')' and its space: field 3, the state, lands at index 0, so field n is at index n - 3.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // utime and stime are fields 14 and 15 of the whole line.
    return (fields.value(11).toDouble() + fields.value(12).toDouble())
        / double(sysconf(_SC_CLK_TCK));
}

double residentMiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // For a line like "VmRSS:   12288 kB", the first word after the label is the size in kB,
        // so 12288 gives 12.0 MiB.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

// The callee has shown its prompt before the clock starts, so only the measured engine's start is
// timed. A step that fails returns the figures so far, the rest staying -1.
Figures measure(const QString &program, const QString &callee, int idleSeconds)
{
    Figures figures;
    Engine peer(callee, {"-a"});
    peer.start();
    if (!peer.waitFor("linphonec> ", 15000))
        return figures;

    Engine engine(program, {});
    QElapsedTimer clock;
    clock.start();
    engine.start();
    if (!engine.waitFor("linphonec> ", 15000))
        return figures;
    figures.readyMs = clock.nsecsElapsed() / 1e6;

    // Idle first, before any call has left its traces.
    const double before = cpuSeconds(engine.pid());
    QThread::sleep(idleSeconds);
    const double after = cpuSeconds(engine.pid());
    // Over 5 idle seconds, a rise of 0.05 CPU seconds gives 100 × 0.05 / 5 = 1 % of one core.
    if (before >= 0 && after >= 0)
        figures.idleCpuPercent = 100.0 * (after - before) / idleSeconds;
    figures.residentMiB = residentMiB(engine.pid());

    clock.restart();
    engine.send("call sip:door@127.0.0.1:" + QByteArray::number(peer.port()));
    if (engine.waitFor("connected", 15000, Qt::CaseInsensitive))
        figures.connectedMs = clock.nsecsElapsed() / 1e6;
    engine.send("terminate");
    // Waits up to 5 s for further output containing "call" after terminate, before the destructors
    // shut both engines down, engine first.
    engine.waitFor("call", 5000, Qt::CaseInsensitive);
    return figures;
}

double median(std::vector<double> values)
{
    // Failed runs (-1) are dropped; for an even count the upper middle value is taken: {4, 1, 3,
    // 2} sorts to {1, 2, 3, 4} and index 2 gives 3.
    values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return v < 0; }),
                 values.end());
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

QString cell(double value, int decimals)
{
    return value < 0 ? QStringLiteral("failed") : QString::number(value, 'f', decimals);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    int runs = 9;
    int idleSeconds = 5;
    QString stock = QStringLiteral("/usr/bin/linphonec");
    const QString ours = QStringLiteral(TIVOK_PROGRAM_DIR "/bin/linphonec");
    const QStringList arguments = application.arguments();
    // Options come in name-value pairs; an unknown name skips its value too, and a last argument
    // without a value is ignored. Counts below 1, including text toInt cannot read (0), become 1.
    for (int i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == "--runs")
            runs = std::max(1, arguments[i + 1].toInt());
        else if (arguments[i] == "--idle-seconds")
            idleSeconds = std::max(1, arguments[i + 1].toInt());
        else if (arguments[i] == "--stock")
            stock = arguments[i + 1];
    }

    const QStringList programs {ours, stock};
    std::vector<std::vector<Figures>> results(programs.size());
    // Each run measures both programs one after the other, so a change of machine load during the
    // benchmark falls on both columns; the callee is always ours.
    for (int run = 0; run < runs; ++run) {
        for (int p = 0; p < programs.size(); ++p)
            results[p].push_back(measure(programs[p], ours, idleSeconds));
    }

    // Collects one member of every run's Figures through the member pointer and reduces them to
    // their median.
    auto column = [&](int p, auto member) {
        std::vector<double> values;
        for (const Figures &f : results[p])
            values.push_back(f.*member);
        return median(values);
    };
    QTextStream out(stdout);
    QFile loadAverage(QStringLiteral("/proc/loadavg"));
    const QByteArray load
        = loadAverage.open(QIODevice::ReadOnly) ? loadAverage.readAll().trimmed() : QByteArray("?");
    out << "Engine benchmark, median of " << runs
        << " runs each, alternating, loopback, callee bin/linphonec -a\n";
    out << "Load average at the end: " << load << " (figures spread when the machine is busy)\n";
    // A negative field width left-aligns and a positive one right-aligns, giving a 26-wide name
    // column and two 16-wide value columns.
    out << QStringLiteral("%1 %2 %3\n")
               .arg("figure", -26)
               .arg("bin/linphonec", 16)
               .arg("stock linphonec", 16);
    const struct
    {
        const char *name;
        double Figures::*member;
        int decimals;
    } rows[] = {{"start to ready (ms)", &Figures::readyMs, 1},
                {"call to connected (ms)", &Figures::connectedMs, 1},
                {"idle CPU (% of a core)", &Figures::idleCpuPercent, 2},
                {"resident memory (MiB)", &Figures::residentMiB, 1}};
    for (const auto &row : rows) {
        out << QStringLiteral("%1 %2 %3\n")
                   .arg(QString::fromLatin1(row.name), -26)
                   .arg(cell(column(0, row.member), row.decimals), 16)
                   .arg(cell(column(1, row.member), row.decimals), 16);
    }
    return 0;
}
