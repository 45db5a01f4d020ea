#include "documentation.h"

TDocumentation::TDocumentation(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Documentation"));
    setWindowTitle(tr("Dokumentace"));
}
