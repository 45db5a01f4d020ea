// The diagnostics window: the running event log in a read-only memo.
#pragma once

#include <QDialog>

class QPlainTextEdit;

class TForm_Diagnostics : public QDialog
{
    Q_OBJECT
public:
    explicit TForm_Diagnostics(QWidget *parent = nullptr);

    // Adds one memo line; the memo is emptied before a line when it already
    // holds more than MemoCapacity lines. User-interface thread only.
    void AddLog(const QString &text);

    QString LogFilePath;
    QPlainTextEdit *MemoLog = nullptr;

    static constexpr int MemoCapacity = 4000;
    int memoLineCount() const { return m_lines; }

private:
    int m_lines = 0;
};
