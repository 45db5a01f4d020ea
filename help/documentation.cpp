/*
 * Builds the documentation dialog from a fixed table of eight topics. Each topic gives a
 * translatable title, the icon's object name and a PDF path relative to the program folder. The
 * constructor stacks three parts: a picture banner with the title, a scroll area with one card per
 * topic, and a picture footer with the close button. Each icon's click calls openTopic with its
 * card's index; openTopic joins the path to the program folder and hands it to the desktop. Wheel
 * turns reach FormMouseWheel through the viewport's event filter or through wheelEvent, and only
 * scroll when the pointer lies over the list.
 */
#include "documentation.h"

#include "bandpicture.h"
#include "helpstyle.h"
#include "pdficon.h"
#include "platform/desktop.h"
#include "platform/folders.h"
#include "widgets/pictures.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

using HelpStyle::px;

// The order of this table is the topic index used by openTopic, the ImageNClick handlers and the
// Topic1..Topic8 card names. The titles are only marked with QT_TRANSLATE_NOOP here and are
// translated in retranslate.
const std::array<TDocumentation::Topic, TDocumentation::TopicCount> TDocumentation::Topics = {{
    {QT_TRANSLATE_NOOP("TDocumentation", "ZÁKLADNÍ VLASTNOSTI PROGRAMU Tivok"), "Image2",
     "doc/Tivok_summary_EN.pdf"},
    {QT_TRANSLATE_NOOP("TDocumentation", "ZAPOJENÍ S JEDNÍM DOMOVNÍM VCHODEM"), "Image4",
     "doc/Tivok_APN012017_EN_one_entrance.pdf"},
    {QT_TRANSLATE_NOOP("TDocumentation", "ZAPOJENÍ S VÍCE DOMOVNÍMI VCHODY"), "Image5",
     "doc/Tivok_APN032017_EN_more_entrances.pdf"},
    {QT_TRANSLATE_NOOP("TDocumentation", "ZAPOJENÍ S TELEFONNÍ ÚSTŘEDNOU IP PBX (SIP SERVER) "),
     "Image6", "doc/Tivok_APN042017_EN_PBX.pdf"},
    {QT_TRANSLATE_NOOP("TDocumentation", "ZAPOJENÍ PŘES INTERNET"), "Image7",
     "doc/Tivok_APN052017_EN_internet.pdf"},
    {QT_TRANSLATE_NOOP("TDocumentation", "ZAPOJENÍ S POMOCNÝMI VCHODOVÝMI KAMERAMI"), "Image8",
     "doc/Tivok_APN062017_EN_auxiliary_camera.pdf"},
    {QT_TRANSLATE_NOOP("TDocumentation", "TELEFONNÍ ÚSTŘEDNA FRITZ!Box"), "Image9",
     "doc/Tivok_APN072017_EN_FRITZBox.pdf"},
    {QT_TRANSLATE_NOOP("TDocumentation", "JAZYKOVÁ LOKALIZACE PROGRAMU Tivok"), "Image10",
     "doc/Tivok_APN022017_EN_translations.pdf"},
}};

namespace {

QString bandSuffix()
{
    return Global::bySizeSet<QString>(QStringLiteral("_723"), QStringLiteral("_1085"),
                                      QStringLiteral("_1446"));
}

} // namespace

TDocumentation::TDocumentation(QWidget *parent)
    : QDialog(parent)
    , m_programFolder(Folders::programFolder())
{
    setObjectName(QStringLiteral("Documentation"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFont(HelpStyle::font(11));
    setFixedSize(px(723), px(683));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    TopBand = new BandPicture(this);
    TopBand->setObjectName(QStringLiteral("Panel1"));
    TopBand->setFixedHeight(px(90));
    TopBand->setPicture(Pictures::load(QStringLiteral("docum_banner") + bandSuffix()));
    auto *topLayout = new QHBoxLayout(TopBand);
    topLayout->setContentsMargins(px(24), 0, px(24), px(4));
    TitleLabel = new QLabel(TopBand);
    TitleLabel->setObjectName(QStringLiteral("Label1"));
    TitleLabel->setFont(HelpStyle::font(32, true));
    TitleLabel->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    topLayout->addWidget(TitleLabel);
    column->addWidget(TopBand);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With the bar always on, the viewport's width is the same whether or not the list is long
    // enough to scroll.
    ScrollBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ScrollBox1->setStyleSheet(QStringLiteral("QScrollArea, #TopicList { background: white; }"));
    // The list is created without a parent; setWidget below hands it to the scroll area.
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("TopicList"));
    auto *topics = new QVBoxLayout(list);
    topics->setContentsMargins(px(4), px(4), 0, px(4));
    topics->setSpacing(px(4));
    for (int i = 0; i < TopicCount; ++i) {
        auto *panel = new QFrame(list);
        // Each card gets its own name, Topic1 to Topic8, so the #name selector in its style sheet
        // reaches that card and not the labels inside it.
        panel->setObjectName(QStringLiteral("Topic%1").arg(i + 1));
        // A white card whose 3-pixel lower and right edges give it relief.
        panel->setStyleSheet(QStringLiteral("#%1 { background: white; border: %2px solid #d3dae0;"
                                            " border-bottom: %3px solid #b8c2ca;"
                                            " border-right: %3px solid #c6ced5;"
                                            " border-radius: %4px; }")
                                 .arg(panel->objectName())
                                 .arg(qMax(1, px(1)))
                                 .arg(px(3))
                                 .arg(px(4)));
        panel->setFixedSize(px(700), px(100));
        auto *row = new QHBoxLayout(panel);
        row->setContentsMargins(px(16), px(6), px(24), px(6));
        Titles[i] = new QLabel(panel);
        Titles[i]->setFont(HelpStyle::font(20, true));
        Titles[i]->setWordWrap(true);
        Titles[i]->setStyleSheet(QStringLiteral("color: #1d2b36;"));
        row->addWidget(Titles[i], 1);
        Icons[i] = new PdfIcon(panel);
        Icons[i]->setObjectName(QString::fromLatin1(Topics[i].iconName));
        Icons[i]->setFixedSize(px(60), px(60));
        // The design picture; FormCreate replaces it where the screen asks
        // for a larger one.
        LoadPictureResource(Icons[i], QStringLiteral("pdf_60x60"));
        row->addWidget(Icons[i]);
        // The index is captured by value, so each icon opens its own topic; the fourth card, with
        // i = 3, opens the fourth entry of Topics.
        connect(Icons[i], &PdfIcon::clicked, this, [this, i] { openTopic(i); });
        topics->addWidget(panel);
    }
    topics->addStretch(1);
    ScrollBox1->setWidget(list);
    // The filter sees the viewport's wheel events before the scroll area's own scrolling does, so
    // eventFilter can replace it with FormMouseWheel's steps.
    ScrollBox1->viewport()->installEventFilter(this);
    column->addWidget(ScrollBox1, 1);

    BottomBand = new BandPicture(this);
    BottomBand->setObjectName(QStringLiteral("Panel2"));
    BottomBand->setFixedHeight(px(60));
    BottomBand->setPicture(Pictures::load(QStringLiteral("docum_footer") + bandSuffix()));
    auto *bottomLayout = new QHBoxLayout(BottomBand);
    Button1 = new QPushButton(BottomBand);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setMinimumSize(px(90), px(28));
    connect(Button1, &QPushButton::clicked, this, &TDocumentation::Button1Click);
    bottomLayout->addStretch(1);
    bottomLayout->addWidget(Button1);
    bottomLayout->addStretch(1);
    column->addWidget(BottomBand);

    retranslate();
    // FormCreate must run after the loop above, since it reloads every icon the loop created.
    FormCreate();
}

void TDocumentation::FormCreate()
{
    // At 96 dpi (and below) the design picture stays.
    const QString name = Global::bySizeSet<QString>({}, QStringLiteral("pdf_90x90"),
                                                    QStringLiteral("pdf_120x120"));
    if (name.isEmpty())
        return;
    for (PdfIcon *icon : Icons)
        LoadPictureResourceRetry(icon, name);
}

void TDocumentation::retranslate()
{
    setWindowTitle(tr("Dokumentace"));
    TitleLabel->setText(tr("Tivok MANUÁL"));
    for (int i = 0; i < TopicCount; ++i)
        Titles[i]->setText(tr(Topics[i].title));
    Button1->setText(tr("Zavřít"));
}

void TDocumentation::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void TDocumentation::showEvent(QShowEvent *event)
{
    // The base class handles the show first; only then is the window moved over the main window.
    QDialog::showEvent(event);
    HelpStyle::centreOnMainWindow(this);
}

QString TDocumentation::documentPath(int topic) const
{
    // An index outside 0..7 gives an empty path, which openTopic takes as nothing to open.
    if (topic < 0 || topic >= TopicCount)
        return {};
    return Folders::join(m_programFolder, QString::fromLatin1(Topics[topic].document));
}

void TDocumentation::openTopic(int topic)
{
    const QString path = documentPath(topic);
    // The desktop's answer is not ours to report: a missing viewer or file
    // shows nothing, as a shell "open" would.
    if (!path.isEmpty())
        Desktop::openDocument(path);
}

bool TDocumentation::FormMouseWheel(const QPoint &globalPos, int wheelDelta)
{
    QWidget *box = ScrollBox1->viewport();
    // The pointer is mapped into the viewport's own coordinates; outside it the wheel is left
    // unhandled and the caller lets it pass on.
    if (!box->rect().contains(box->mapFromGlobal(globalPos)))
        return false;
    const int lines = QApplication::wheelScrollLines();
    // A desktop set to zero wheel lines scrolls nothing, yet the wheel still counts as handled, so
    // nothing else scrolls either.
    if (lines < 1)
        return true;
    QScrollBar *bar = ScrollBox1->verticalScrollBar();
    // Only the sign of the delta counts. With three wheel lines, an event with delta 120 triggers
    // three single steps up, and one with delta -120 triggers three down.
    const auto action = wheelDelta > 0 ? QAbstractSlider::SliderSingleStepSub
                                       : QAbstractSlider::SliderSingleStepAdd;
    for (int i = 0; i < lines; ++i)
        bar->triggerAction(action);
    return true;
}

bool TDocumentation::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ScrollBox1->viewport() && event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        // One step per notch, whatever the device reports in between.
        if (wheel->angleDelta().y() == 0)
            return true;
        // The handled flag is the filter's answer, so a handled wheel never reaches the scroll
        // area's own scrolling.
        return FormMouseWheel(wheel->globalPosition().toPoint(), wheel->angleDelta().y());
    }
    return QDialog::eventFilter(watched, event);
}

void TDocumentation::wheelEvent(QWheelEvent *event)
{
    // Over the bands: not the topic list, nothing scrolls.
    if (FormMouseWheel(event->globalPosition().toPoint(), event->angleDelta().y()))
        event->accept();
    else
        event->ignore();
}
