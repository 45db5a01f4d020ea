/*
 * Builds the About dialog as a fixed-size window whose whole area is a BandPicture. A column of
 * labels and a close button lies over the lower part of that picture. The constructor creates the
 * widgets and fills in the translatable texts through retranslate, which runs again on each
 * language change. Each time the dialog is shown, FormShow loads the picture for the screen's
 * density and sets the version text. The dialog is then centred on the main window.
 */
#include "aboutform.h"

#include "bandpicture.h"
#include "helpstyle.h"
#include "widgets/pictures.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using HelpStyle::px;

TForm_About::TForm_About(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Form_About"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFont(HelpStyle::font(11));
    // All sizes are design pixels passed through px, so the window grows with the screen's scale.
    setFixedSize(px(474), px(611));

    // The picture fills the window; the texts lie on its light lower part.
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    AboutImage = new BandPicture(this);
    AboutImage->setObjectName(QStringLiteral("AboutImage"));
    fill->addWidget(AboutImage);

    auto *column = new QVBoxLayout(AboutImage);
    // The 300-pixel top margin is what sets the column on the picture's lower part; at a scale of
    // 2 it becomes 600 pixels.
    column->setContentsMargins(px(16), px(300), px(16), px(20));
    column->setSpacing(px(6));

    // This text is only a placeholder until FormShow writes Global::VersionText over it on every
    // showing.
    Label4 = new QLabel(QStringLiteral("Tivok 1.0.0"), AboutImage);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setFont(HelpStyle::font(26, true));
    Label4->setAlignment(Qt::AlignCenter);
    Label4->setStyleSheet(QStringLiteral("color: #1d2b36; background: transparent;"));
    column->addWidget(Label4);

    Label3 = new QLabel(AboutImage);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setAlignment(Qt::AlignCenter);
    Label3->setStyleSheet(QStringLiteral("color: #51606b; background: transparent;"));
    column->addWidget(Label3);
    column->addSpacing(px(18));

    Memo1 = new QLabel(AboutImage);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Memo1->setWordWrap(true);
    Memo1->setFont(HelpStyle::font(12));
    Memo1->setStyleSheet(QStringLiteral("color: #2b3a45; background: transparent;"));
    column->addWidget(Memo1);
    column->addStretch(1);

    Button1 = new QPushButton(AboutImage);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setMinimumSize(px(90), px(28));
    connect(Button1, &QPushButton::clicked, this, &TForm_About::Button1Click);
    column->addWidget(Button1, 0, Qt::AlignHCenter);

    retranslate();
}

QString TForm_About::aboutPictureName()
{
    return Global::bySizeSet<QString>(QStringLiteral("Tivok_about_480"),
                                      QStringLiteral("Tivok_about_720"),
                                      QStringLiteral("Tivok_about_960"));
}

void TForm_About::retranslate()
{
    setWindowTitle(tr("O programu"));
    Label3->setText(tr("Copyright © 2017 – 2026 Tivok"));
    Memo1->setText(tr("Softwarový telefon pro komunikaci se vchodovými komunikátory")
                   + QLatin1Char('\n') + tr("po lokální počítačové síti a přes veřejný internet."));
    Button1->setText(tr("Zavřít"));
}

void TForm_About::FormShow()
{
    // A picture that cannot be loaded leaves the one shown before.
    const QImage picture = Pictures::load(aboutPictureName());
    if (!picture.isNull())
        AboutImage->setPicture(picture);
    Label4->setText(Global::VersionText);
}

void TForm_About::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    // The event still goes to the base class after retranslating, so its own handling of the
    // change is kept.
    QDialog::changeEvent(event);
}

void TForm_About::showEvent(QShowEvent *event)
{
    // FormShow runs before the base class handles the event, so each showing reloads the picture
    // and the version text.
    FormShow();
    QDialog::showEvent(event);
    HelpStyle::centreOnMainWindow(this);
}
