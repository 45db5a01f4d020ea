// What the settings dialog's tests share: configurations from fixture
// files, the program folder the dialog reads (res/, factory.ini) and a
// dialog shown in an active window, so focus moves behave as for a user.
#pragma once

#include "config/configfile.h"
#include "config/inifile.h"
#include "config/settingsform.h"
#include "platform/autostart.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

namespace SettingsFixture {

inline QString dataPath(const QString &name)
{
    return QStringLiteral(TIVOK_TEST_DATA_DIR "/settings/") + name;
}

inline TConfig configFrom(const QString &fixture)
{
    IniFile ini;
    ini.load(dataPath(fixture));
    return ConfigFile::read(ini, 1, QString());
}

// The dialog looks for res/*.wav and factory.ini beside the running
// program, which in a test is the test itself.
inline bool stageProgramFolder()
{
    const QDir program(QCoreApplication::applicationDirPath());
    QDir res(program.filePath(QStringLiteral("res")));
    if (res.exists() && !res.removeRecursively())
        return false;
    if (!program.mkpath(QStringLiteral("res")))
        return false;
    const QDir source(dataPath(QStringLiteral("res")));
    for (const QString &name : source.entryList(QDir::Files)) {
        if (!QFile::copy(source.filePath(name), res.filePath(name)))
            return false;
    }
    const QString factory = program.filePath(QStringLiteral("factory.ini"));
    QFile::remove(factory);
    return QFile::copy(dataPath(QStringLiteral("factory.ini")), factory);
}

inline bool showActive(TForm_Settings &form)
{
    form.show();
    QApplication::setActiveWindow(&form);
    return QTest::qWaitForWindowActive(&form);
}

inline void removeAutoStartEntry()
{
    QFile::remove(AutoStart::entryPath());
}

} // namespace SettingsFixture
