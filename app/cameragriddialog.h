// The choice of the camera grid: its size and the door of each tile, laid
// out as the tiles are, each a list of the configured doors.
#pragma once

#include <QDialog>
#include <QList>

#include <array>

class QComboBox;
class QRadioButton;

class CameraGridDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CameraGridDialog(QWidget *parent = nullptr);

    // doors: the door index of each tile, CameraGrid::NoDoor for none.
    void setChoice(int size, const QList<int> &doors);
    int gridSize() const;
    // The door of each tile of the chosen size.
    QList<int> doors() const;

private:
    void sizeChosen();

    QRadioButton *m_small;
    QRadioButton *m_large;
    std::array<QComboBox *, 9> m_tiles {};
};
