#include "look.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QStyleFactory>

#include "appicon.h"

namespace {

// A free font with the metrics the fixed layout was drawn for (package fonts-wine).
constexpr const char* kLayoutFontFile = "/usr/share/wine/fonts/ms_sans_serif.ttf";
constexpr const char* kFallbackFamily = "DejaVu Sans Condensed";
constexpr int kFontPixels = 11;

QString LayoutFontFamily() {
  int id = QFontDatabase::addApplicationFont(QString::fromLatin1(kLayoutFontFile));
  if (id >= 0) {
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (!families.isEmpty()) return families.first();
  }
  return QString::fromLatin1(kFallbackFamily);
}

}  // namespace

void SetupApplicationLook(QApplication& app) {
  // Classic control metrics: 13-pixel check boxes, 16-pixel scroll bars, thin frames.
  if (QStyle* style = QStyleFactory::create(QStringLiteral("Windows"))) app.setStyle(style);
  QFont font(LayoutFontFamily());
  font.setPixelSize(kFontPixels);
  font.setStyleStrategy(QFont::PreferDefault);
  app.setFont(font);
  app.setWindowIcon(QIcon(AppIconPixmap()));
}
