#pragma once
// The window's layout as one checked-in table (data/layout.tsv), written from the window's
// specified places: object name, then x, y, width and height on the client area.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstddef>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>

struct LayoutPlace {
  int X = 0;
  int Y = 0;
  int Width = -1;  // -1: left to the text or the style
  int Height = -1;
};

inline std::map<QString, LayoutPlace> ReadLayout() {
  std::ifstream in(UE_LAYOUT_FILE);
  if (!in) throw std::runtime_error("cannot read " UE_LAYOUT_FILE);
  std::map<QString, LayoutPlace> places;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const QStringList f = QString::fromUtf8(line).split(QLatin1Char('\t'));
    if (f.size() != 5) throw std::runtime_error("layout line without five fields: " + line);
    LayoutPlace p{f[1].toInt(), f[2].toInt()};
    if (!f[3].isEmpty()) p.Width = f[3].toInt();
    if (!f[4].isEmpty()) p.Height = f[4].toInt();
    places[f[0]] = p;
  }
  return places;
}

// How many controls of type T under `root` the table places: what a test that walks every such
// control must meet, so that a control added to the window and the table needs no other change.
template <class T>
std::size_t CountInLayout(const QObject& root) {
  std::size_t count = 0;
  for (const auto& entry : ReadLayout()) count += root.findChild<T*>(entry.first) != nullptr;
  return count;
}
