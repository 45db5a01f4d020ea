// A push button with a Tag, as the window's logic keeps a small state on
// some buttons (an auxiliary camera button's Tag is 1 while it is selected).
#pragma once

#include <QPushButton>

class TagButton : public QPushButton
{
    Q_OBJECT
public:
    using QPushButton::QPushButton;
    int Tag = 0;
};
