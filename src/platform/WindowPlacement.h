#pragma once
#include <QRect>

class QWidget;

// The part of the screen that windows may cover (the desktop's panels left out), on the screen
// of the window's owner, else of the window itself, else the primary screen.
QRect AvailableArea(const QWidget *window);

// Makes the window fit the available area, its frame included, shrinking it where it is larger,
// and centres it on its owner's window when that is visible, otherwise on the available area;
// no edge ends up outside the area.
void FitOnScreen(QWidget *window);
