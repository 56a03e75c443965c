#include "look.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QStyleFactory>

#include "appicon.h"
#include "widgets/fitfont.h"

namespace {

// Free fonts with the metrics the fixed layout was drawn for (package fonts-wine). Windows has no
// such package: its build carries the two files inside the program (ui/CMakeLists.txt).
#if defined(_WIN32)
constexpr const char* kFontFolder = ":/fonts/";
#else
constexpr const char* kFontFolder = "/usr/share/wine/fonts/";
#endif
constexpr const char* kLayoutFontFile = "ms_sans_serif.ttf";
constexpr const char* kFallbackFamily = "DejaVu Sans Condensed";
constexpr int kFontPixels = 11;
// The narrow face: digits 5 pixels wide ("1" 3), five of them fit a 41-pixel spin edit beside its
// buttons.
constexpr const char* kDigitsFontFile = "small_fonts.ttf";
// The fallback face fits "65535" there at this size.
constexpr int kFallbackDigitsPixels = 8;

// The family of the font file, or nothing when it cannot be loaded.
QString LoadFamily(const char* file) {
  int id = QFontDatabase::addApplicationFont(QString::fromLatin1(kFontFolder) + QString::fromLatin1(file));
  if (id < 0) return {};
  return QFontDatabase::applicationFontFamilies(id).value(0);
}

QFont PixelFont(const QString& family, int pixels) {
  QFont font(family);
  font.setPixelSize(pixels);
  font.setStyleStrategy(QFont::PreferDefault);
  return font;
}

}  // namespace

void SetupApplicationLook(QApplication& app) {
  // Classic control metrics: 13-pixel check boxes, 16-pixel scroll bars, thin frames.
  if (QStyle* style = QStyleFactory::create(QStringLiteral("Windows"))) app.setStyle(style);
  const QString layout = LoadFamily(kLayoutFontFile);
  app.setFont(PixelFont(layout.isEmpty() ? QString::fromLatin1(kFallbackFamily) : layout, kFontPixels));
  // Values and list items that would be cut in the layout font are drawn in this one.
  const QString digits = LoadFamily(kDigitsFontFile);
  SetNarrowFont(digits.isEmpty() ? PixelFont(QString::fromLatin1(kFallbackFamily), kFallbackDigitsPixels)
                                 : PixelFont(digits, kFontPixels));
  app.setWindowIcon(QIcon(AppIconPixmap()));
}
