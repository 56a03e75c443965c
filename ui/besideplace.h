#pragma once
// Where a second window goes so that it leaves the main window in sight.
#include <QRect>
#include <QSize>

// The frame of a window that would like to be `wanted` (a frame size) beside `main` (a frame) on
// the screen area `area`: to the right or the left of it, else below or above, on the side with
// the most room, cut to that room but no smaller than `least`. When no side has room for
// `least`, it lies over the main window at the edge of the side with the most room.
QRect BesidePlace(const QRect& area, const QRect& main, QSize wanted, QSize least);
