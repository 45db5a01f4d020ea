#include "diagnosticsform.h"

#include "eventlog.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

TForm_Diagnostics::TForm_Diagnostics(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Form_Diagnostics"));
    setWindowTitle(tr("Diagnostika"));
    MemoLog = new QPlainTextEdit(this);
    MemoLog->setObjectName(QStringLiteral("MemoLog"));
    MemoLog->setReadOnly(true);
    MemoLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(MemoLog);
    resize(720, 480);
}

void TForm_Diagnostics::AddLog(const QString &text)
{
    if (!MemoLog)
        return;
    if (m_lines > MemoCapacity) {
        MemoLog->clear();
        m_lines = 0;
    }
    MemoLog->appendPlainText(EventLog::memoLine(QDateTime::currentDateTime(), text));
    ++m_lines;
}
