// The base of the settings dialog's widget tests: a fresh dialog for every
// test function, its log lines and restart events recorded, and a clean
// autostart folder, so the tests never depend on one another.
#pragma once

#include "settingsfixture.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>

#include <memory>

class SettingsDialogTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (!SettingsFixture::inOwnHome())
            QSKIP("run through ctest, which gives the test a home of its own");
        QVERIFY(SettingsFixture::programFolderStaged());
    }
    void init()
    {
        SettingsFixture::removeAutoStartEntry();
        Global::Config = TConfig {};
        m_log.clear();
        m_form = std::make_unique<TForm_Settings>();
        connect(m_form.get(), &TForm_Settings::OnLog, this,
                [this](const QString &line) { m_log.append(line); });
        m_restarts = std::make_unique<QSignalSpy>(m_form.get(), &TForm_Settings::OnRestart);
    }
    void cleanup()
    {
        m_restarts.reset();
        m_form.reset();
    }

protected:
    // Shows the dialog for this configuration in an active window.
    void open(const TConfig &config)
    {
        Global::Config = config;
        QVERIFY(SettingsFixture::showActive(*m_form));
    }
    QLineEdit *edit(const char *name) const
    {
        auto *e = m_form->findChild<QLineEdit *>(QLatin1String(name));
        if (!e)
            qWarning("no edit %s", name);
        return e;
    }
    // The message about a bad number, while it is shown.
    QMessageBox *badNumberBox() const
    {
        return m_form->findChild<QMessageBox *>(QStringLiteral("BadNumber"));
    }

    std::unique_ptr<TForm_Settings> m_form;
    std::unique_ptr<QSignalSpy> m_restarts;
    QStringList m_log;
};
