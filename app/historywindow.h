// The window of the ring history: the rings with their pictures, newest
// first.
#pragma once

#include <QWidget>

class QListWidget;
class RingHistory;

class HistoryWindow : public QWidget
{
    Q_OBJECT
public:
    explicit HistoryWindow(const RingHistory &history, QWidget *parent = nullptr);

    // Fills the list from the history again.
    void refresh();

private:
    const RingHistory &m_history;
    QListWidget *m_list = nullptr;
};
