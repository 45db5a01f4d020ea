/*
 * Shows the rings of a RingHistory as a list. refresh() rebuilds every row from the history's
 * rings, each with the door name, the time, the outcome text and a thumbnail of the ring's
 * picture. The history is held by reference, so the RingHistory passed in must outlive the window.
 */
#include "historywindow.h"

#include "ringhistory.h"

#include <QDialogButtonBox>
#include <QImageReader>
#include <QListWidget>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// The size of each row's icon and of the grey field behind it.
constexpr QSize Thumbnail(160, 120);

// The picture shrunk as it is read, so five hundred rings cost little; a
// grey field where a ring has none or it cannot be read.
QPixmap thumbnail(const QString &path)
{
    QImage image;
    if (!path.isEmpty()) {
        QImageReader reader(path);
        const QSize size = reader.size();
        if (size.isValid())
            reader.setScaledSize(size.scaled(Thumbnail, Qt::KeepAspectRatio));
        // When the reader cannot tell the size, the picture is read whole and only scaled when
        // drawn.
        image = reader.read();
    }
    QPixmap field(Thumbnail);
    field.fill(Qt::darkGray);
    if (!image.isNull()) {
        QPainter painter(&field);
        // Scaled again because an image read whole may still be larger than the field.
        const QRect target(QPoint(), image.size().scaled(Thumbnail, Qt::KeepAspectRatio));
        // Centred: a 160×90 picture is drawn 15 pixels down, leaving grey bands above and below.
        painter.drawImage(target.translated((Thumbnail.width() - target.width()) / 2,
                                            (Thumbnail.height() - target.height()) / 2),
                          image);
    }
    return field;
}

} // namespace

HistoryWindow::HistoryWindow(const RingHistory &history, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_history(history)
{
    setObjectName(QStringLiteral("Form_History"));
    setWindowTitle(tr("Tivok - Historie"));
    auto *column = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("HistoryList"));
    m_list->setIconSize(Thumbnail);
    m_list->setSpacing(4);
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    column->addWidget(m_list);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QWidget::close);
    // Closed from the keyboard as a dialog is.
    connect(new QShortcut(QKeySequence::Cancel, this), &QShortcut::activated, this,
            &QWidget::close);
    column->addWidget(buttons);
    resize(460, 560);
    refresh();
}

void HistoryWindow::refresh()
{
    m_list->clear();
    // The default locale, so the time is written the way the user's settings write it.
    const QLocale locale;
    for (const RingHistory::Ring &ring : m_history.rings()) {
        const QString text = ring.doorName + QLatin1Char('\n')
            + locale.toString(ring.time, QLocale::ShortFormat) + QLatin1Char('\n')
            + RingHistory::outcomeText(ring.outcome);
        auto *item = new QListWidgetItem(QIcon(thumbnail(m_history.picturePath(ring))), text);
        // The ring's id goes with its row.
        item->setData(Qt::UserRole, ring.id);
        m_list->addItem(item);
    }
    // The first row is made current when any ring is listed.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
}
