// A small list over the main window for choosing one of many doors from the
// keyboard: the user types a part of the door's name, number or address,
// moves with the arrow and page keys and takes a door with Enter (or a
// click); Esc or a click elsewhere closes it. It only reports the choice;
// the main window selects the door.
#pragma once

#include "doorsearch.h"

#include <QFrame>

class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

class DoorPicker : public QFrame
{
    Q_OBJECT
public:
    explicit DoorPicker(QWidget *parent);

    // Shows the doors over the parent window with the text already typed
    // in the filter; current is the door whose tab is selected.
    void open(const QList<DoorListing> &doors, int current, const QString &typed);

signals:
    void doorChosen(int door);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    // Lists the doors matching the filter, the best one current.
    void refill();
    void choose(const QTreeWidgetItem *item);
    void placeOverParent();

    QLineEdit *m_filter = nullptr;
    QTreeWidget *m_list = nullptr;
    DoorSearch m_search;
    int m_current = -1;
};
