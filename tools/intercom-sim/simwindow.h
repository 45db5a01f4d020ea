// The simulator's window: a row per intercom with its "Ring" and "Hang up"
// buttons, its call state and its four relays.
#pragma once

#include <QWidget>

class Simulation;

class SimWindow : public QWidget
{
    Q_OBJECT
public:
    explicit SimWindow(Simulation *simulation, QWidget *parent = nullptr);
};
