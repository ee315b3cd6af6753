/*
 * Checks that Windows face names map to the Liberation fonts and that text sized for such a face
 * still fits. One test calls the mapping directly; the other goes through a canvas font to the
 * font Qt really picks, so Liberation Sans has to be installed.
 */
#include "glimra/platform/FontSubstitutes.h"

#include <gtest/gtest.h>

#include <QFontInfo>

#include "glimra/platform/Bitmap.h"
#include "glimra/platform/Graphics.h"

namespace glimra {
namespace {

TEST(FontSubstitutes, WindowsFacesBecomeTheirMetricCompatibleFonts) {
  struct Case {
    const char* face;
    const char* asked;
  };
  // Matching ignores case but takes the whole name: "ARIAL" is replaced, while "Arial Black"
  // passes through unchanged, as does the empty name.
  for (const Case& c : {
           Case{"MS Sans Serif", "Liberation Sans"},
           Case{"ms sans serif", "Liberation Sans"},
           Case{"Microsoft Sans Serif", "Liberation Sans"},
           Case{"ARIAL", "Liberation Sans"},
           Case{"Times New Roman", "Liberation Serif"},
           Case{"Courier New", "Liberation Mono"},
           Case{"DejaVu Sans", "DejaVu Sans"},
           Case{"Arial Black", "Arial Black"},
           Case{"", ""},
       }) {
    EXPECT_EQ(SubstituteFaceName(QString::fromLatin1(c.face)), QString::fromLatin1(c.asked))
        << c.face;
  }
}

TEST(FontSubstitutes, StoredLayoutsKeepTheirWidths) {
  TBitmap bitmap;
  bitmap.SetWidth(8);
  bitmap.SetHeight(8);
  TCanvas& canvas = bitmap.Canvas();
  canvas.Font().SetName("MS Sans Serif");
  canvas.Font().SetSize(8);
  EXPECT_EQ(QFontInfo(canvas.Font().ToQFont()).family(), QStringLiteral("Liberation Sans"));
  // The demonstration's third label, 224 px before the fourth begins.
  EXPECT_LE(canvas.TextWidth("See mini HTML document for all capabilities :"), 224);
}

}  // namespace
}  // namespace glimra
