// The door picker of the main window: with a hundred doors the tabs show a
// few at a time, so any door can also be found by typing a part of its
// name, its number or its address.
#include "mainform.h"

#include "doorpicker.h"
#include "doorsearch.h"

#include <QKeyEvent>
#include <QTabBar>

#include <algorithm>

void TForm_Main::ShowDoorPicker(const QString &typed)
{
    if (!m_doorPicker) {
        m_doorPicker = new DoorPicker(this);
        connect(m_doorPicker, &DoorPicker::doorChosen, this, &TForm_Main::clickDoorTab);
    }
    m_doorPicker->open(DoorSearch::listing(Global::Config), TabDoors->currentIndex(), typed);
}

void TForm_Main::clickDoorTab(int index)
{
    if (index < 0 || index >= TabDoors->count())
        return;
    // What a click on the tab does: the bar reports the click (which ends
    // the "no door" state of an unknown caller on the marked tab), then
    // the tab becomes current through the change handling, which may
    // refuse it. The bar scrolls the tab into sight.
    emit TabDoors->tabBarClicked(index);
    TabDoors->setCurrentIndex(index);
}

void TForm_Main::keyPressEvent(QKeyEvent *event)
{
    // A key reaches the window when the widget with the focus leaves it.
    // A widget that takes typed text says so by taking input methods; one
    // that lets a character through is still no place to start a search.
    const QWidget *focused = focusWidget();
    const bool inField = focused && focused->testAttribute(Qt::WA_InputMethodEnabled);
    const bool plainKey
        = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const QString text = event->text();
    const bool printable = !text.isEmpty() && !text.at(0).isSpace()
        && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isPrint(); });
    if (!inField && plainKey && printable) {
        ShowDoorPicker(text);
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}
