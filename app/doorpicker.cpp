/*
 * Runs the door popup. open() swaps in a fresh DoorSearch over the given listings, puts the typed
 * text into the filter, fills the list and shows the frame over the main window. Each later change
 * of the filter text fills the list again from DoorSearch::find. The filter's event filter passes
 * the moving keys to the list, so the caret stays in the filter. choose() reads the door index
 * kept on the row, closes the popup and only then emits doorChosen.
 */
#include "doorpicker.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The order of the columns matches the texts each row is built from in refill and the header
// labels in retranslate; ColumnCount is the number of columns.
enum Column { NumberColumn, NameColumn, PhoneColumn, AddressColumn, ColumnCount };

} // namespace

// Qt::Popup makes the frame a top-level popup, which Qt closes on a click outside it.
DoorPicker::DoorPicker(QWidget *parent)
    : QFrame(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("DoorPicker"));
    setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    auto *column = new QVBoxLayout(this);
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("DoorFilter"));
    m_filter->setClearButtonEnabled(true);
    column->addWidget(m_filter);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("DoorList"));
    m_list->setColumnCount(ColumnCount);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // The typing stays in the filter; the list only shows where the keys
    // move to.
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_list->header()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    column->addWidget(m_list);
    // Giving focus to the picker gives it to the filter.
    setFocusProxy(m_filter);
    // The filter is watched so that eventFilter sees its key presses before the line edit acts on
    // them.
    m_filter->installEventFilter(this);
    connect(m_filter, &QLineEdit::textChanged, this, &DoorPicker::refill);
    connect(m_list, &QTreeWidget::itemClicked, this, &DoorPicker::choose);
    retranslate();
}

void DoorPicker::retranslate()
{
    m_filter->setPlaceholderText(tr("Název, číslo nebo adresa dveří"));
    m_list->setHeaderLabels({tr("Č."), tr("Název"), tr("Telefonní číslo"), tr("Adresa")});
    setAccessibleName(tr("Najít dveře"));
}

void DoorPicker::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void DoorPicker::open(const QList<DoorListing> &doors, int current, const QString &typed)
{
    m_search = DoorSearch(doors);
    // Kept only for refill, which starts at this door while the filter is empty.
    m_current = current;
    {
        // One filling for the text, whether or not it changes.
        const QSignalBlocker blocker(m_filter);
        m_filter->setText(typed);
    }
    // The blocker kept textChanged from filling the list, so it is filled here exactly once, even
    // when the text did not change.
    refill();
    placeOverParent();
    show();
    raise();
    activateWindow();
    m_filter->setFocus(Qt::PopupFocusReason);
}

void DoorPicker::placeOverParent()
{
    const QWidget *window = parentWidget() ? parentWidget()->window() : nullptr;
    // Without a parent window, the picker's own screen is the area it centres on.
    QRect area = window ? window->frameGeometry() : screen()->availableGeometry();
    // Most of the window's width and two thirds of its height: long names
    // and a good part of a hundred doors stay readable.
    const QSize size(qMax(area.width() * 9 / 10, sizeHint().width()), area.height() * 2 / 3);
    // Example: an 800×600 window gives a 720×400 frame, wider if the size hint asks for more,
    // centred on the window.
    QRect frame(QPoint(), size);
    frame.moveCenter(area.center());
    if (const QScreen *on = window ? window->screen() : screen()) {
        const QRect screenArea = on->availableGeometry();
        // The frame is moved back inside the screen's available area, so a window near an edge
        // does not push the list off screen.
        frame.moveLeft(qBound(screenArea.left(), frame.left(), screenArea.right() - frame.width()));
        frame.moveTop(qBound(screenArea.top(), frame.top(), screenArea.bottom() - frame.height()));
    }
    setGeometry(frame);
}

void DoorPicker::refill()
{
    const QList<DoorListing> found = m_search.find(m_filter->text());
    // Clearing deletes the earlier rows, so no item pointer outlives a refill.
    m_list->clear();
    QList<QTreeWidgetItem *> items;
    items.reserve(found.size());
    QTreeWidgetItem *best = nullptr;
    for (const DoorListing &door : found) {
        auto *item = new QTreeWidgetItem({door.number, door.name, door.phone, door.address});
        // The tab index goes with the row for choose; the shown number is the place counted from
        // 1.
        item->setData(NumberColumn, Qt::UserRole, door.door);
        item->setTextAlignment(NumberColumn, Qt::AlignRight | Qt::AlignVCenter);
        items.append(item);
        // Without a filter the selected door is where the list starts.
        if (m_filter->text().trimmed().isEmpty() && door.door == m_current)
            best = item;
    }
    m_list->addTopLevelItems(items);
    // With a filter, or when the current door is not listed, the first row is taken, which find
    // ranks best. When nothing matches there is no current row, and Enter reaches choose with
    // null.
    if (!best && !items.isEmpty())
        best = items.first();
    if (best) {
        m_list->setCurrentItem(best);
        m_list->scrollToItem(best, QAbstractItemView::PositionAtCenter);
    }
}

bool DoorPicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_filter || event->type() != QEvent::KeyPress)
        return QFrame::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // The same event goes to the list, which moves its current row; returning true keeps it
        // from the line edit.
        QApplication::sendEvent(m_list, key);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        choose(m_list->currentItem());
        return true;
    case Qt::Key_Escape:
        close();
        return true;
    default:
        return QFrame::eventFilter(watched, event);
    }
}

void DoorPicker::choose(const QTreeWidgetItem *item)
{
    if (!item)
        return;
    // The index stored in refill, not the shown number.
    const int door = item->data(NumberColumn, Qt::UserRole).toInt();
    // Closed first, so the main window has the keyboard again when its
    // door changes.
    close();
    emit doorChosen(door);
}
