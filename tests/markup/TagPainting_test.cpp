// What tags paint: the rule and the BODY background picture and colour.
#include "glimra/markup/TagPainting.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "TagBitmaps.h"
#include "TagFixture.h"
#include "glimra/platform/SysUtils.h"

namespace glimra::test {
namespace {

// Opaque white as QImage::pixel returns it, with the alpha in the top byte.
constexpr QRgb kWhite = 0xFFFFFFFF;

// Adds bitmap files in a temporary folder and checks over the whole picture, so that stray paint
// outside the expected area is found too.
class TagPainting : public TagStepTest {
 protected:
  std::string WriteFile(const std::string& name, const std::vector<char>& bytes) {
    const QString path = dir.filePath(QString::fromStdString(name));
    QFile file(path);
    // EXPECT rather than ASSERT, since ASSERT returns without a value and this method must return
    // a string.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return path.toStdString();
  }

  std::string Body(const std::string& attributes) { return "<BODY " + attributes + ">"; }

  // Every pixel of the picture against what it should be.
  void ExpectPicture(const std::function<QRgb(int, int)>& expected, const std::string& what) {
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        // wrong counts each differing pixel, but only the first three are reported, so one
        // misplaced fill does not print thousands of lines.
        if (Pixel(x, y) != expected(x, y) && wrong++ < 3) {
          ADD_FAILURE() << what << ": pixel " << x << "," << y << " is " << std::hex << Pixel(x, y)
                        << ", expected " << expected(x, y);
        }
      }
    }
    EXPECT_EQ(wrong, 0) << what;
  }

  // Checks both places that record a clip, the painter's current state and the region kept in the
  // render state. A clip left in place would cut later drawing.
  void ExpectNoClip(const std::string& what) {
    EXPECT_FALSE(Canvas().Handle()->Current().clip.has_value()) << what;
    EXPECT_EQ(state.ClipRegion, 0u) << what;
  }

  // Removes the folder and its files when the test ends.
  QTemporaryDir dir;
};

TEST_F(TagPainting, RuleIsBlackBelowTheLineInTheDrawPassOnly) {
  // The edges differ so that the source of each coordinate shows: the columns 10 to 49 come from
  // Area, and row 21 is the bottom of WorkRect, 20, plus one.
  line.Area = Rect(10, 0, 50, 30);
  line.WorkRect = Rect(25, 0, 50, 20);
  // Neither colour may appear in the rule, and the pen must be red again afterwards.
  Canvas().Pen().SetColor(clRed);
  Font().SetColor(clBlue);

  Apply("<HR>", Measure);
  EXPECT_TRUE(line.StopLine);
  ExpectPicture([](int, int) { return kWhite; }, "measure pass");

  Apply("<HR>", Draw);
  // From the line's left edge, not the pen position, to its right edge,
  // which is excluded.
  ExpectPicture([](int x, int y) { return y == 21 && x >= 10 && x < 50 ? 0xFF000000 : kWhite; },
                "draw pass");
  EXPECT_EQ(Canvas().Pen().Color(), clRed);
}

TEST_F(TagPainting, RuleOfAZeroWidthLineDrawsNothingAndExtremeBottomsWrap) {
  line.Area = Rect(60, 0, 60, 30);
  line.WorkRect = Rect(60, 0, 60, 20);
  Apply("<H>", Draw);
  ExpectPicture([](int, int) { return kWhite; }, "zero width");

  line.Area = Rect(0, 0, 50, 30);
  // One more than 2147483647 wraps to -2147483648, a row that is not on the picture.
  line.WorkRect.Bottom = std::numeric_limits<std::int32_t>::max();
  Apply("<H>", Draw);  // wraps far above the picture
  ExpectPicture([](int, int) { return kWhite; }, "wrapped");
}

TEST_F(TagPainting, BackgroundTilesFromTheBoundsCornerAndIsClippedToThem) {
  struct Case {
    int Width;
    int Height;
    TRect Bounds;
  };
  // In the first case the ten columns hold three tiles and one column more, and the five rows two
  // tiles and one row more.
  const Case cases[] = {
      {3, 2, Rect(5, 4, 15, 9)},      // partial tiles at the right and bottom
      {50, 30, Rect(10, 5, 30, 20)},  // larger than Bounds: drawn once, cut
      {4, 4, Rect(-6, -3, 7, 6)},     // Bounds reaching past the picture's corner
      {2, 3, Rect(0, 0, kWidth, kHeight)},
      {70, 9, Rect(0, 0, kWidth, kHeight)},  // wide enough to be tiled as it is
  };
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.Width) + "x" + std::to_string(c.Height) + " picture";
    const std::string path = WriteFile("tile.bmp", PatternBmp(c.Width, c.Height));
    // The cases share one picture, so it is painted white before each of them.
    Canvas().Brush().SetColor(clWhite);
    Canvas().FillRect(Rect(0, 0, kWidth, kHeight));
    state.Bounds = c.Bounds;
    Apply(Body("background=\"file://" + path + "\""), Draw);
    const TRect b = c.Bounds;
    ExpectPicture(
        [&](int x, int y) {
          if (x < b.Left || x >= b.Right || y < b.Top || y >= b.Bottom) return kWhite;
          // Tiles count from the corner of the bounds, even outside the picture: with bounds from
          // -6,-3 and a 4x4 tile, pixel 0,0 shows tile pixel 2,3.
          return PatternAt((x - b.Left) % c.Width, (y - b.Top) % c.Height);
        },
        what);
    ExpectNoClip(what);
  }
}

TEST_F(TagPainting, OnePixelBackgroundOverHugeBoundsCoversOnlyWhatTheDeviceShows) {
  const std::string path = WriteFile("dot.bmp", PatternBmp(1, 1));
  // The width, 4294967295, does not fit 32 bits, and visiting that many one-pixel tiles per row
  // would take far too long. Drawing has to be limited to the visible part first.
  state.Bounds =
      Rect(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min(),
           std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max());
  Apply(Body("background=\"FILE://" + path + "\""), Draw);
  ExpectPicture([](int, int) { return PatternAt(0, 0); }, "huge bounds");
}

TEST_F(TagPainting, BitmapWithoutPixelsDrawsNoTiles) {
  // A tile without width or height gives no step to advance by, so DrawTiled must draw nothing for
  // either bitmap.
  TBitmap empty;
  DrawTiled(Canvas(), Rect(0, 0, kWidth, kHeight), empty);
  TBitmap zeroWide;
  zeroWide.SetSize(0, 5);
  DrawTiled(Canvas(), Rect(0, 0, kWidth, kHeight), zeroWide);
  ExpectPicture([](int, int) { return kWhite; }, "no pixels");
}

TEST_F(TagPainting, BackgroundThatIsNoLoadableFileDrawsNothing) {
  const std::string bmp = WriteFile("ok.bmp", PatternBmp(2, 2));
  const std::string folder = dir.path().toStdString();
  const std::string cases[] = {
      "background=\"" + bmp + "\"",  // no "file://"
      "background=\"file://" + bmp + ".missing\"",
      "background=\"file://" + folder + "\"",  // a folder is no file
      "background=\"file://\"",
      "background=file://" + bmp,  // unquoted: empty value
  };
  for (const std::string& attributes : cases) {
    Apply(Body(attributes), Draw);
    ExpectPicture([](int, int) { return kWhite; }, attributes);
    ExpectNoClip(attributes);
  }
  // The file itself is good here; it is the measure pass that must not paint.
  Apply(Body("background=\"file://" + bmp + "\""), Measure);
  ExpectPicture([](int, int) { return kWhite; }, "measure pass");
}

TEST_F(TagPainting, FileThatIsNoBitmapFailsAfterTheClipIsRemoved) {
  const std::string path = WriteFile("text.bmp", {'h', 'e', 'l', 'l', 'o'});
  try {
    Apply(Body("background=\"file://" + path + "\" bgcolor=\"clred\""), Draw);
    ADD_FAILURE() << "no error";
  } catch (const EInvalidGraphic& error) {
    EXPECT_EQ(error.Message(), "Bitmap image is not valid");
  }
  ExpectNoClip("after the error");
  // The error stops the tag before its colour fill.
  ExpectPicture([](int, int) { return kWhite; }, "after the error");
  EXPECT_EQ(Canvas().Brush().Color(), clWhite);
}

TEST_F(TagPainting, BgcolorFillsTheBoundsWithOutlineAndBecomesTheBaseBrush) {
  state.Bounds = Rect(10, 5, 40, 25);
  state.KeepColors = true;  // no influence on BODY
  Canvas().Pen().SetColor(clBlue);
  Apply(Body("bgcolor=\"clred\""), Measure);
  ExpectPicture([](int, int) { return kWhite; }, "measure pass");
  EXPECT_EQ(Canvas().Brush().Color(), clWhite);

  Apply(Body("bgcolor=\"clred\""), Draw);
  const QRgb red = Rgb(clRed);
  // The outline is red like the fill although the pen is blue; a blue edge would fail here. The
  // pen's own colour is checked afterwards.
  ExpectPicture([&](int x, int y) { return x >= 10 && x < 40 && y >= 5 && y < 25 ? red : kWhite; },
                "draw pass");
  EXPECT_EQ(Canvas().Brush().Color(), clRed);
  EXPECT_EQ(state.BaseBrushColor, clRed);
  EXPECT_EQ(Canvas().Pen().Color(), clBlue);

  // A value that is no colour still fills with the brush as it stands.
  Canvas().Brush().SetColor(clLime);
  // Lies to the right of the first fill, so lime at 55,10 can only come from the second tag.
  state.Bounds = Rect(50, 5, 60, 25);
  Apply(Body("bgcolor=\"red\""), Draw);
  EXPECT_EQ(state.BaseBrushColor, clLime);
  EXPECT_EQ(Pixel(55, 10), Rgb(clLime));
}

TEST_F(TagPainting, ColourCoversThePictureWhenBothAreGiven) {
  const std::string path = WriteFile("both.bmp", PatternBmp(3, 3));
  // The fill comes after the picture and covers the same bounds, so no pattern pixel may remain.
  Apply(Body("background=\"file://" + path + "\" bgcolor=\"#00FF00\""), Draw);
  ExpectPicture([](int, int) { return qRgb(0, 255, 0); }, "both");
  ExpectNoClip("both");
}

}  // namespace
}  // namespace glimra::test
