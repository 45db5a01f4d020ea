// The settings dialog: edits a working copy of the configuration and, on
// saving, writes it into Config and asks for a restart.
#pragma once

#include <QDialog>

class TForm_Settings : public QDialog
{
    Q_OBJECT
public:
    explicit TForm_Settings(QWidget *parent = nullptr);

signals:
    void OnLog(const QString &text);
    void OnRestart();
};
