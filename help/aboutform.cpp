#include "aboutform.h"

#include "app/global.h"

TForm_About::TForm_About(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Form_About"));
    setWindowTitle(tr("O programu"));
}
