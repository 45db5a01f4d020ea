// The program's windows built in-process as the program entry builds them,
// and a helper that answers the program's modal questions.
#pragma once

#include "app/mainform.h"
#include "diagnostics/diagnosticsform.h"
#include "help/aboutform.h"
#include "help/documentation.h"
#include "settings/settingsform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <memory>

namespace TestSupport {

// The program's windows, created as the program entry creates them.
struct Program
{
    std::unique_ptr<TForm_Main> main;
    std::unique_ptr<TForm_Diagnostics> diagnostics;
    std::unique_ptr<TForm_About> about;
    std::unique_ptr<TForm_Settings> settings;
    std::unique_ptr<TDocumentation> documentation;

    Program()
    {
        main = std::make_unique<TForm_Main>();
        diagnostics = std::make_unique<TForm_Diagnostics>();
        about = std::make_unique<TForm_About>();
        settings = std::make_unique<TForm_Settings>();
        documentation = std::make_unique<TDocumentation>();
        main->setWindows({diagnostics.get(), about.get(), settings.get(), documentation.get()});
    }
    ~Program()
    {
        // Nothing of a test may start the engine or restart a program.
        Global::RestartRequested = false;
        documentation.reset();
        settings.reset();
        about.reset();
        diagnostics.reset();
        main.reset();
    }
};

// Answers the next modal question by clicking the button with this text;
// records the question's title and text.
struct QuestionAnswerer
{
    QString title;
    QString text;
    QStringList buttons;
    bool asked = false;

    void answerNext(const QString &buttonText)
    {
        QTimer::singleShot(0, [this, buttonText] { poll(buttonText, 200); });
    }

private:
    void poll(const QString &buttonText, int triesLeft)
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            if (triesLeft > 0)
                QTimer::singleShot(
                    50, [this, buttonText, triesLeft] { poll(buttonText, triesLeft - 1); });
            return;
        }
        asked = true;
        title = box->windowTitle();
        text = box->text();
        for (QAbstractButton *button : box->buttons()) {
            buttons.append(button->text());
            if (button->text() == buttonText)
                button->click();
        }
    }
};

} // namespace TestSupport
