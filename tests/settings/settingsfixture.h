// What the settings dialog's tests share: configurations from fixture
// files, the program folder the dialog reads (res/, factory.ini) and a
// dialog shown in an active window, so focus moves behave as for a user.
#pragma once

#include "config/configfile.h"
#include "config/inifile.h"
#include "settings/settingsform.h"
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
// program, which in a test is the test itself; the build puts the
// fixtures there (tests/data/settings/res, factory.ini).
inline bool programFolderStaged()
{
    const QDir program(QCoreApplication::applicationDirPath());
    return program.exists(QStringLiteral("res/ahoj.wav"))
        && program.exists(QStringLiteral("factory.ini"));
}

inline bool showActive(TForm_Settings &form)
{
    form.show();
    QApplication::setActiveWindow(&form);
    return QTest::qWaitForWindowActive(&form);
}

// These tests write and delete the autostart entry and files below the
// home folder: they run only in the home of their own that the test
// set-up gives them, never in a user's.
inline bool inOwnHome()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME").contains(QStringLiteral("/testhome/"))
        && QDir::homePath().contains(QStringLiteral("/testhome/"));
}

inline void removeAutoStartEntry()
{
    QFile::remove(AutoStart::entryPath());
}

} // namespace SettingsFixture
