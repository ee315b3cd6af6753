// Pictures beyond the image list: files and resources read with Qt's
// readers, the theme's icons, and pictures the program named.
#include "glimra/markup/PictureSources.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QTemporaryDir>
#include <string>

#include "glimra/markup/RenderMarkup.h"
#include "glimra/platform/Bitmap.h"
#include "glimra/platform/Graphics.h"
#include "glimra/platform/PictureBudget.h"
#include "glimra/platform/ShellApi.h"
#include "glimra/platform/SysUtils.h"
#include "support/PngBuilder.h"

namespace glimra {
namespace {

// The same colour as clLime, which the constructor fills with, so a pixel still equal to kGround
// has not been visibly drawn on.
const QRgb kGround = qRgb(0, 255, 0);

// Markup drawn over a green picture, with the sources under test.
class PictureSourcesTest : public ::testing::Test {
 protected:
  // Each test starts with a fresh green picture, the alpha PNG written to its own temporary
  // directory, and sources switched to Qt's readers. Tests about the bitmap readers build a
  // default TPictureSources of their own instead.
  PictureSourcesTest() {
    picture.SetSize(120, 40);
    Canvas().Font().SetName("DejaVu Sans");
    Canvas().Brush().SetColor(clLime);
    Canvas().FillRect(TRect{0, 0, 120, 40});
    EXPECT_TRUE(dir.isValid());
    pngPath = dir.filePath("dot.png").toStdString();
    EXPECT_TRUE(test::WriteBytes(QString::fromStdString(pngPath),
                                 test::Encoded(test::AlphaPicture(), "PNG")));
    sources.SetReaders(prQtImages);
  }

  TCanvas& Canvas() { return picture.Canvas(); }

  // The widest line's width.
  std::int32_t Render(const std::string& markup, const TPictureSources* with, double scale = 1.0) {
    // The link and plain text outputs are required by RenderMarkup but dropped here; only the
    // width is returned. Scaling is switched on just for a factor other than 1.0. Nothing clears
    // the picture between calls, so a second render draws over the first.
    std::string anchor;
    std::string plain;
    std::int32_t extentX = 0;
    std::int32_t extentY = 0;
    RenderMarkup(Canvas(), markup, TRect{0, 0, 120, 40}, nullptr, 0, 0, false, false, scale != 1.0,
                 false, true, scale, clBlue, anchor, plain, extentX, extentY, with);
    return extentX;
  }
  std::int32_t Render(const std::string& markup) { return Render(markup, &sources); }

  // The picture of AlphaPicture drawn at (x, y) over the ground, Scale
  // pixels a pixel.
  void ExpectBlendedDot(int x, int y, int scale = 1) {
    const QImage& drawn = picture.Image();
    // The picture is 4 by 2 pixels: opaque red at the left, clear to the right of it, and a
    // half-transparent last pixel. At scale 1 and (1, 0) the red is checked at x 1 and 2, the
    // clear part at x 3 and the ground past the right edge at x 5.
    EXPECT_EQ(drawn.pixel(x, y), qRgb(255, 0, 0));
    EXPECT_EQ(drawn.pixel(x + 2 * scale - 1, y + scale - 1), qRgb(255, 0, 0));
    EXPECT_EQ(drawn.pixel(x + 2 * scale, y), kGround);
    const QRgb half = drawn.pixel(x + 4 * scale - 1, y + 2 * scale - 1);
    // Half-opaque blue over pure green leaves about 127 green and 128 blue; the tolerance of one
    // allows for rounding in the blend.
    EXPECT_NEAR(qGreen(half), 127, 1);
    EXPECT_NEAR(qBlue(half), 128, 1);
    EXPECT_EQ(drawn.pixel(x + 4 * scale, y), kGround);
  }
  // Compares the whole picture, so one call after several renders covers them all.
  bool Untouched() {
    const QImage& drawn = picture.Image();
    for (int y = 0; y < drawn.height(); ++y)
      for (int x = 0; x < drawn.width(); ++x)
        if (drawn.pixel(x, y) != kGround) return false;
    return true;
  }

  TBitmap picture;
  QTemporaryDir dir;
  std::string pngPath;
  TPictureSources sources;
};

TEST_F(PictureSourcesTest, APngFileDrawsWithItsTransparencyWithQtsReaders) {
  EXPECT_EQ(Render("<IMG src=\"file://" + pngPath + "\">"), 4);
  ExpectBlendedDot(1, 0);
}

TEST_F(PictureSourcesTest, WithBitmapReadersAPngIsNoValidBitmap) {
  const TPictureSources bitmaps;
  // The cast gives both list elements the same pointer type, which the braced list needs. No
  // sources and default sources must fail alike.
  for (const TPictureSources* with : {static_cast<const TPictureSources*>(nullptr), &bitmaps}) {
    try {
      Render("<IMG src=\"file://" + pngPath + "\">", with);
      FAIL() << "a PNG was read as a bitmap";
    } catch (const EInvalidGraphic& e) {
      EXPECT_EQ(e.Message(), "Bitmap image is not valid");
    }
  }
}

TEST_F(PictureSourcesTest, APngBeyondTheBudgetIsRefused) {
  const QString huge = dir.filePath("huge.png");
  // At four bytes a pixel this size would need 1.6 billion bytes, while kPictureBudgetBytes comes
  // to 64 MiB.
  ASSERT_TRUE(test::WriteBytes(huge, test::PngClaiming(20000, 20000)));
  EXPECT_THROW(Render("<IMG src=\"file://" + huge.toStdString() + "\">"), EInvalidGraphic);
}

TEST_F(PictureSourcesTest, ABodyBackgroundTilesWithItsTransparency) {
  Render("<BODY background=\"file://" + pngPath + "\">");
  const QImage& drawn = picture.Image();
  // Tiles are 4 by 2 and start at the corner, not at x 1 as inline pictures do. Both 112 = 28 * 4
  // and 38 = 19 * 2 are tile origins, the latter on the last row of tiles.
  for (const QPoint tile : {QPoint(0, 0), QPoint(4, 2), QPoint(112, 38)}) {
    EXPECT_EQ(drawn.pixel(tile), qRgb(255, 0, 0));
    EXPECT_EQ(drawn.pixel(tile + QPoint(2, 0)), kGround);
    EXPECT_NEAR(qBlue(drawn.pixel(tile + QPoint(3, 1))), 128, 1);
  }
}

TEST_F(PictureSourcesTest, ScaledPicturesWithAlphaAreBlendedToo) {
  // Doubling turns the width of 4 into 8, so the half-transparent pixel is looked up at (8, 3)
  // instead of (4, 1).
  EXPECT_EQ(Render("<IMG src=\"file://" + pngPath + "\">", &sources, 2.0), 8);
  ExpectBlendedDot(1, 0, 2);
}

TEST_F(PictureSourcesTest, QtResourcesAreResourcesOnlyWithQtsReaders) {
  // The bitmap loaded by name supplies the expected width, so the test holds no size of its own.
  // Only widths are compared, not pixels.
  TBitmap expected;
  expected.LoadFromResourceName(HInstance, "SAMPLE");
  for (const char* source :
       {"res://glimra/bitmaps/SAMPLE.bmp", "res://:/glimra/bitmaps/SAMPLE.bmp", "res://SAMPLE"})
    EXPECT_EQ(Render(std::string("<IMG src=\"") + source + "\">"), expected.Width()) << source;
  TPictureSources bitmaps;
  // Without Qt's readers the path takes no room and does not throw, unlike the PNG file that the
  // bitmap readers reject.
  EXPECT_EQ(Render("<IMG src=\"res://glimra/bitmaps/SAMPLE.bmp\">", &bitmaps), 0);
  EXPECT_EQ(Render("<IMG src=\"res://no/such.png\">"), 0);
}

TEST_F(PictureSourcesTest, NamedPicturesDrawBlendedInEitherMode) {
  TPictureSources bitmaps;
  bitmaps.Add("dot", test::AlphaPicture());
  EXPECT_EQ(Render("<IMG src=\"dot\">", &bitmaps), 4);
  ExpectBlendedDot(1, 0);
  // Two pictures of 4 pixels add 8 to the width of the text. The order in which the two renders
  // run does not matter, as only their widths are used.
  EXPECT_EQ(Render("x<IMG src=\"dot\"><IMG src=\"dot\">", &bitmaps), Render("x", &bitmaps) + 8);
}

TEST_F(PictureSourcesTest, AMissingNameIsNoPictureAndNamesAreExact) {
  sources.Add("dot", test::AlphaPicture());
  sources.Add("", test::AlphaPicture());
  // A different case or a trailing space is enough to miss the stored name.
  for (const char* source : {"Dot", "dot ", "", "other"}) {
    EXPECT_EQ(Render(std::string("<IMG src=\"") + source + "\">"), 0) << source;
    EXPECT_TRUE(Untouched()) << source;
  }
  sources.Remove("dot");
  EXPECT_EQ(Render("<IMG src=\"dot\">"), 0);
  EXPECT_TRUE(Untouched());
}

TEST_F(PictureSourcesTest, ASourceWithAPrefixIsNeverAName) {
  for (const char* name : {"file://dot.png", "idx:1", "ssys:x", "res://DOT"}) {
    sources.Add(name, test::AlphaPicture());
    Render(std::string("<IMG src=\"") + name + "\">");
  }
  // The renders share one picture, so a single look at the end covers all four names: had any
  // stored picture been drawn at the usual place, this pixel would be red.
  EXPECT_EQ(picture.Image().pixel(1, 0), kGround);
}

TEST_F(PictureSourcesTest, NamedPicturesTogetherStayWithinTheBudget) {
  const QImage half(2048, 2048, QImage::Format_RGB32);  // 16 MiB
  // QImage copies share their pixels, yet each name is charged in full: 4 * 16 MiB reaches the
  // budget exactly, and that is still accepted.
  for (int i = 0; i < 4; ++i) sources.Add("p" + std::to_string(i), half);
  EXPECT_EQ(sources.Bytes(), kPictureBudgetBytes);
  // One more pixel of four bytes is too much, and the refused name must not be left behind.
  EXPECT_THROW(sources.Add("one more", QImage(1, 1, QImage::Format_RGB32)), EOutOfResources);
  EXPECT_EQ(sources.Find("one more"), nullptr);
  // Replacing a picture counts only the new one.
  sources.Add("p0", QImage(1, 1, QImage::Format_RGB32));
  EXPECT_EQ(sources.Bytes(), 3 * 16 * 1024 * 1024 + 4);
  // Adding a null image under an existing name removes the entry.
  sources.Add("p0", QImage());
  EXPECT_EQ(sources.Find("p0"), nullptr);
}

// The icon as the theme draws it at Size, over the ground.
QImage ThemePicture(const std::string& name, int size) {
  // A new QImage has undefined pixels, so it is filled before painting. The pixel ratio of 1.0
  // keeps the icon at exactly size pixels.
  QImage expected(size, size, QImage::Format_RGB32);
  expected.fill(kGround);
  QPainter painter(&expected);
  painter.drawPixmap(0, 0, ThemeIcon(name).pixmap(QSize(size, size), 1.0));
  return expected;
}

TEST_F(PictureSourcesTest, ThemeIconsAreTheThemesPictures) {
  // Without this icon the later comparisons would mean nothing, so the test stops here.
  ASSERT_FALSE(ThemeIcon("folder").isNull());
  EXPECT_EQ(Render("<IMG src=\"icon:folder\">"), 16);
  const QImage expected = ThemePicture("folder", 16);
  EXPECT_EQ(picture.Image().copy(1, 0, 16, 16), expected);
  // Guards against a match between two pictures that both show only ground.
  EXPECT_NE(expected.pixel(8, 8), kGround);
}

TEST_F(PictureSourcesTest, ATagsWidthOrHeightSizesAThemeIcon) {
  // One attribute alone sets both sides, before or after src: width 24 gives a 24 by 24 icon, and
  // height 32 gives a width of 32.
  EXPECT_EQ(Render("<IMG src=\"icon:folder\" width=\"24\">"), 24);
  EXPECT_EQ(picture.Image().copy(1, 0, 24, 24), ThemePicture("folder", 24));
  EXPECT_EQ(Render("<IMG height=\"32\" src=\"icon:folder\">"), 32);
  EXPECT_EQ(Render("<IMG src=\"icon:folder\" width=\"20\" height=\"8\">"), 20);
  // Sizes that are no whole number of pixels up to 1024 are not read.
  for (const char* width : {"0", "-3", "1025", "big"})
    EXPECT_EQ(Render(std::string("<IMG src=\"icon:folder\" width=\"") + width + "\">"), 16)
        << width;
}

TEST_F(PictureSourcesTest, ThemeIconsOnlyWithQtsReadersAndOnlyThoseTheThemeHas) {
  TPictureSources bitmaps;
  EXPECT_EQ(Render("<IMG src=\"icon:folder\">", &bitmaps), 0);
  EXPECT_EQ(Render("<IMG src=\"icon:folder\">", nullptr), 0);
  EXPECT_EQ(Render("<IMG src=\"icon:no-such-icon-anywhere\">"), 0);
  EXPECT_EQ(Render("<IMG src=\"icon:\">"), 0);
  EXPECT_TRUE(Untouched());
}

}  // namespace
}  // namespace glimra
