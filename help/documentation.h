// The documentation window: one icon per document, each opens a PDF.
#pragma once

#include <QDialog>

class TDocumentation : public QDialog
{
    Q_OBJECT
public:
    explicit TDocumentation(QWidget *parent = nullptr);
};
