#pragma once
// Where a second window goes so that it leaves the main window in sight.
#include <QRect>
#include <QSize>

class QWidget;

// The frame of a window that would like to be `wanted` (a frame size) beside `main` (a frame) on
// the screen area `area`: to the right or the left of it, else below or above, on the side with
// the most room, cut to that room but no smaller than `least`. When no side has room for
// `least`, it lies over the main window at the edge of the side with the most room.
QRect BesidePlace(const QRect& area, const QRect& main, QSize wanted, QSize least);

// Moves and sizes `window` (its frame taken as the main window's, since one not yet shown has
// none known) by BesidePlace beside `mainWindow` on that window's screen. `wanted` and `least` are
// sizes of the window's inside.
void PlaceBeside(QWidget& window, const QWidget& mainWindow, QSize wanted, QSize least);
