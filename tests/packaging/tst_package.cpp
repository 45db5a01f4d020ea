// The Debian package: CPack builds it from the build tree; lintian finds no
// error in it and appstreamcli none in its AppStream data; unpacked into a
// scratch root it holds the program folder, the command, the launcher and
// the icons; the unpacked program, started there headless, finds its
// resources beside itself and reaches the first-run path.
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace {

// Builds the Debian package with CPack in a scratch folder under the test's home and unpacks it
// with dpkg-deb. Each test then reads the package file m_deb or the unpacked tree m_root, so
// initTestCase has to succeed first. External tools go through run, which returns their merged
// output for failure messages. The last test starts the unpacked command with a home of its own
// and reads its log, and cleanupTestCase stops the program if that test leaves it running.
// Deadline is ten minutes in milliseconds and is run's default wait.
constexpr int Deadline = 600000; // CPack may have to install the whole tree

struct Run
{
    // -1 when the program did not start or did not exit normally; otherwise the program's own exit
    // code.
    int exitCode = -1;
    QByteArray output;
};

Run run(const QString &program, const QStringList &arguments, int timeout = Deadline)
{
    QProcess process;
    // Merging the channels puts standard error into output too, so failure messages show
    // everything the tool printed.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    Run result;
    if (!process.waitForStarted(30000)) {
        result.output = "could not start " + program.toUtf8();
        return result;
    }
    process.waitForFinished(timeout);
    result.output = process.readAll();
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file reads as empty, so the log checks just keep failing until the
    // log appears.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestPackage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void lintianFindsNoError();
    void appstreamDataIsValid();
    void layoutOfTheInstalledFiles();
    void installedProgramReachesTheFirstRun();
    void cleanupTestCase();

private:
    // Deleted and recreated at every run; holds the package, the unpacked root and the started
    // program's home.
    QString m_scratch;
    QString m_deb;
    QString m_root;
    // A member, so cleanupTestCase can still stop the program when its test returns early.
    QProcess m_tivok;
};

void TestPackage::initTestCase()
{
    // The scratch folder under home is deleted recursively below, so only a home set apart for the
    // test is accepted.
    if (!QDir::homePath().contains(QStringLiteral("/testhome/")))
        QSKIP("run through ctest, which gives the test a home of its own");
    for (const char *tool : {"dpkg-deb", "dpkg-shlibdeps", "lintian", "appstreamcli"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            QSKIP(qPrintable(
                QStringLiteral("%1 is needed (tools/test-packages.txt)").arg(QLatin1String(tool))));
    }
    m_scratch = QDir::homePath() + QStringLiteral("/package");
    // Files left from an earlier run would add a second .deb and break the count of exactly one
    // below.
    QDir(m_scratch).removeRecursively();
    QVERIFY(QDir().mkpath(m_scratch));
    const Run cpack = run(QStringLiteral(CPACK_COMMAND),
                          {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                           QStringLiteral(TIVOK_BINARY_DIR "/CPackConfig.cmake"),
                           QStringLiteral("-B"), m_scratch});
    QVERIFY2(cpack.exitCode == 0, cpack.output.constData());
    const QStringList debs = QDir(m_scratch).entryList({QStringLiteral("tivok_*.deb")});
    QCOMPARE(debs.size(), 1);
    m_deb = m_scratch + QLatin1Char('/') + debs.first();
    m_root = m_scratch + QStringLiteral("/root");
    const Run unpack = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), m_deb, m_root});
    QVERIFY2(unpack.exitCode == 0, unpack.output.constData());
}

void TestPackage::cleanupTestCase()
{
    if (m_tivok.state() != QProcess::NotRunning) {
        m_tivok.kill();
        m_tivok.waitForFinished(10000);
    }
}

void TestPackage::lintianFindsNoError()
{
    const Run lintian = run(QStringLiteral("lintian"),
                            {QStringLiteral("--fail-on"), QStringLiteral("error"),
                             QStringLiteral("--tag-display-limit"), QStringLiteral("0"), m_deb});
    qInfo("%s", lintian.output.constData());
    QVERIFY2(lintian.exitCode == 0, lintian.output.constData());
    // The exit code covers --fail-on error. The output checks also catch error tags at the start
    // of any line and forbid every warning.
    QVERIFY2(!lintian.output.contains("\nE: ") && !lintian.output.startsWith("E: "),
             lintian.output.constData());
    // Nor a warning: the package is clean, and stays so.
    QVERIFY2(!lintian.output.contains("W: "), lintian.output.constData());
}

void TestPackage::appstreamDataIsValid()
{
    const QString metainfo
        = m_root + QStringLiteral("/usr/share/metainfo/org.tivok.Tivok.metainfo.xml");
    QVERIFY(QFileInfo::exists(metainfo));
    const Run validate = run(QStringLiteral("appstreamcli"),
                             {QStringLiteral("validate"), QStringLiteral("--no-net"), metainfo});
    QVERIFY2(validate.exitCode == 0, validate.output.constData());
}

void TestPackage::layoutOfTheInstalledFiles()
{
    const QString lib = m_root + QStringLiteral("/usr/lib/tivok/");
    // The program folder as the program expects it beside itself.
    for (const char *file : {"tivok", "bin/linphonec", "factory.ini", "res/sound1.wav",
                             "res/ring.wav", "lang/de.lng", "doc/Tivok_summary_EN.pdf"}) {
        QVERIFY2(QFileInfo(lib + QLatin1String(file)).isFile(), file);
    }
    QVERIFY(QFileInfo(lib + QStringLiteral("tivok")).isExecutable());
    QVERIFY(QFileInfo(lib + QStringLiteral("bin/linphonec")).isExecutable());
    const QFileInfo command(m_root + QStringLiteral("/usr/bin/tivok"));
    QVERIFY(command.isSymLink());
    // symLinkTarget gives an absolute path. An absolute link would point at the host's /usr/lib,
    // so only a relative link lands inside the unpacked root.
    QCOMPARE(command.symLinkTarget(), QFileInfo(lib + QStringLiteral("tivok")).absoluteFilePath());

    // The launcher names the command and the icon, and the icon is there at
    // every size a desktop asks for.
    const QByteArray desktop
        = readFile(m_root + QStringLiteral("/usr/share/applications/org.tivok.Tivok.desktop"));
    // The newlines on both sides require whole lines, so Exec and Icon carry no arguments or extra
    // text.
    QVERIFY(desktop.contains("\nExec=tivok\n"));
    QVERIFY(desktop.contains("\nIcon=tivok\n"));
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const QString icon
            = m_root + QStringLiteral("/usr/share/icons/hicolor/%1x%1/apps/tivok.png").arg(size);
        QVERIFY2(QFileInfo(icon).isFile(), qPrintable(icon));
    }
    QVERIFY(QFileInfo(m_root + QStringLiteral("/usr/share/icons/hicolor/scalable/apps/tivok.svg"))
                .isFile());
    // The package's run-time dependencies come from what the programs link.
    const Run fields
        = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), m_deb, QStringLiteral("Depends")});
    // These are substring checks on the Depends field, so a name followed by a version or suffix
    // still matches.
    for (const char *package : {"libqt6widgets6", "libqt6dbus6", "liblinphone", "qt6-qpa-plugins"})
        QVERIFY2(fields.output.contains(package), fields.output.constData());
}

void TestPackage::installedProgramReachesTheFirstRun()
{
    // A new user of the unpacked program: no configuration yet, a language
    // chosen so that the program must find its language files.
    const QString home = m_scratch + QStringLiteral("/user");
    // A fresh home whose config holds only the language choice, so the program has to find de.lng
    // inside its own folder.
    for (const char *folder : {"/.config/Tivok", "/.local/share", "/run", "/tmp"})
        QVERIFY(QDir().mkpath(home + QLatin1String(folder)));
    // Qt warns when the runtime directory is open to others; owner-only access keeps that warning
    // away.
    QFile::setPermissions(home + QStringLiteral("/run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile ini(home + QStringLiteral("/.config/Tivok/Tivok.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[Application]\nCurrentLanguageISO=de\n");
    ini.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
    environment.insert(QStringLiteral("TMPDIR"), home + QStringLiteral("/tmp"));
    // Keeps the program off the tester's own session bus.
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    m_tivok.setProcessEnvironment(environment);
    m_tivok.setProcessChannelMode(QProcess::MergedChannels);
    m_tivok.start(m_root + QStringLiteral("/usr/bin/tivok"), {});
    QVERIFY(m_tivok.waitForStarted(30000));
    const QString log = home + QStringLiteral("/.config/Tivok/Tivok.log");
    const QString lang = m_root + QStringLiteral("/usr/lib/tivok/lang/de.lng");
    // Waits up to a minute for both the first-run marker and the path of de.lng inside the
    // unpacked root. The path ties the language file to the unpacked copy, not to an installed
    // one.
    QTRY_VERIFY2_WITH_TIMEOUT(readFile(log).contains("---------- THE FIRST RUN")
                                  && readFile(log).contains(lang.toUtf8()),
                              readFile(log).constData(), 60000);
    QVERIFY2(m_tivok.state() == QProcess::Running, m_tivok.readAll().constData());
    // A machine without a network says so; nothing else may go wrong.
    QByteArray written = readFile(log);
    // The missing network is the one error allowed; any other ERROR or a language warning fails
    // the test.
    written.replace("ERROR: Network not found", "");
    QVERIFY2(!written.contains("WARNING: Language"), written.constData());
    QVERIFY2(!written.contains("ERROR"), written.constData());
    // The wait makes sure the program has ended before cleanupTestCase runs.
    m_tivok.terminate();
    QVERIFY(m_tivok.waitForFinished(30000));
}

QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
