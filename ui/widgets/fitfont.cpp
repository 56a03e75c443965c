#include "widgets/fitfont.h"

#include <QFontMetrics>
#include <algorithm>
#include <optional>

namespace {

// A face with its metrics, measured once: the choice runs on every keystroke.
struct Face {
  explicit Face(const QFont& font)
      : Font(font),
        Metrics(font),
        Overhang(std::max(0, -Metrics.minLeftBearing()) + std::max(0, -Metrics.minRightBearing())) {}
  int Need(const QString& text, Fit fit) const {
    const int advance = Metrics.horizontalAdvance(text);
    if (fit == Fit::Advance) return advance + Overhang;
    if (text.isEmpty()) return 0;
    // From the pen's start to the last column of ink, which a trailing bearing leaves short of the
    // advance; ink left of the start is cut as well.
    return advance - Metrics.rightBearing(text.back()) + std::max(0, -Metrics.leftBearing(text.front()));
  }

  QFont Font;
  QFontMetrics Metrics;
  int Overhang;
};

std::optional<Face>& Narrow() {
  static std::optional<Face> face;
  return face;
}

// The last layout font asked about: the window uses one.
const Face& Measured(const QFont& font) {
  static std::optional<Face> last;
  if (!last || last->Font != font) last.emplace(font);
  return *last;
}

}  // namespace

void SetNarrowFont(const QFont& font) { Narrow().emplace(font); }

QFont NarrowFont() { return Narrow() ? Narrow()->Font : QFont(); }

int TextNeed(const QFont& font, const QString& text, Fit fit) {
  if (Narrow() && Narrow()->Font == font) return Narrow()->Need(text, fit);
  return Measured(font).Need(text, fit);
}

QFont FitFont(const QFont& layout, const QString& text, int room, Fit fit) {
  const Face& face = Measured(layout);
  if (!Narrow() || face.Need(text, fit) <= room) return face.Font;
  return Narrow()->Font;
}
