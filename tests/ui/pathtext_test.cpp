// Paths between the core (UTF-8) and the window's texts, on each system.
#include <gtest/gtest.h>

#include <string>

#include "pathtext.h"

// Checks that PathText and PathBytes are exact inverses on German, Greek and Chinese names, so a
// path survives the trip both ways.
TEST(PathText, NamesOutsideTheAnsiCodePageComeAndGoWhole) {
  struct Case {
    std::string Bytes;
    QString Text;
  };
  // The first literal is split because a hex escape would also swallow the f that follows.
  const Case cases[] = {
      {"C:\\Mod Pr\xC3\xBC"
       "fung\\LIB\\UNIT.DAT",
       QString::fromUtf16(u"C:\\Mod Pr\u00FCfung\\LIB\\UNIT.DAT")},
      {"/games/\xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1/",
       QString::fromUtf16(u"/games/\u0395\u03BB\u03BB\u03AC\u03B4\u03B1/")},
      {"\xE6\xB8\xB8\xE6\x88\x8F.dat", QString::fromUtf16(u"\u6E38\u620F.dat")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PathText(c.Bytes), c.Text) << c.Bytes;
    EXPECT_EQ(PathBytes(c.Text), c.Bytes) << c.Bytes;
  }
}
