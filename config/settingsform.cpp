/*
 * Constructs the dialog with only its object name and window title.
 */
#include "settingsform.h"

TForm_Settings::TForm_Settings(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Form_Settings"));
    setWindowTitle(QStringLiteral("Tivok"));
}
