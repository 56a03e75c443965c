/*
 * Works out a place for a second window from plain rectangles, then applies it to real widgets.
 * PlaceBeside adds the main window's frame to the inner sizes, lets BesidePlace choose in frame
 * coordinates, and takes the frame off again for the resize.
 */
#include "besideplace.h"

#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace {

int Clamped(int value, int low, int high) { return std::max(low, std::min(value, high)); }

}  // namespace

QRect BesidePlace(const QRect& area, const QRect& main, QSize wanted, QSize least) {
  const int width = std::min(wanted.width(), area.width());
  const int height = std::min(wanted.height(), area.height());
  const int right = area.right() - main.right();
  const int left = main.left() - area.left();
  const int below = area.bottom() - main.bottom();
  const int above = main.top() - area.top();
  // Beside first: the main window is wider than tall, so a table beside it keeps its height.
  const int across = std::max(right, left);
  if (across >= least.width()) {
    const int w = std::min(width, across);
    // QRect::right() is the last column inside, hence the + 1: a main window at 100 with width 800
    // ends at 899, and the neighbour starts at 900.
    const int x = right >= left ? main.right() + 1 : main.left() - w;
    return {x, Clamped(main.top(), area.top(), area.bottom() + 1 - height), w, height};
  }
  const int along = std::max(below, above);
  if (along >= least.height()) {
    const int h = std::min(height, along);
    const int y = below >= above ? main.bottom() + 1 : main.top() - h;
    return {Clamped(main.left(), area.left(), area.right() + 1 - width), y, width, h};
  }
  const int x = right >= left ? area.right() + 1 - width : area.left();
  return {x, Clamped(main.top(), area.top(), area.bottom() + 1 - height), width, height};
}

void PlaceBeside(QWidget& window, const QWidget& mainWindow, QSize wanted, QSize least) {
  const QRect main = mainWindow.frameGeometry();
  const QRect inner = mainWindow.geometry();
  const QSize frame(main.width() - inner.width(), main.height() - inner.height());
  const QScreen* screen = mainWindow.screen();
  const QRect area = screen != nullptr ? screen->availableGeometry() : QRect(QPoint(0, 0), main.size());
  const QRect place = BesidePlace(area, main, wanted + frame, least + frame);
  // resize() takes the size without the frame, but move() places the frame's corner, so only the
  // size is converted back.
  window.resize(place.size() - frame);
  window.move(place.topLeft());
}
