// Painting of owner-drawn panels outside any window: the progress
// arithmetic, the progress picture and the device scope of one request.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdint>
#include <limits>
#include <thread>

#include "glimra/platform/DeviceContext.h"
#include "glimra/platform/Graphics.h"
#include "glimra/platform/SysUtils.h"
#include "glimra/statusbar/GlimraPanels.h"
#include "glimra/statusbar/PanelPainter.h"

namespace glimra {
namespace {

// Follows a progress panel from its numbers to its pixels. Tables first pin the free functions for
// fill width, label, inverted colour and centring, and the same arithmetic then shows in the
// rectangles and text position that LayoutProgress returns. The PaintedPart fixture paints into an
// in-memory picture through a draw scope and a prepared canvas, flushes the device context and
// reads the pixels back. The last test lets painting throw, to show that leaving the scope is
// enough to put device and canvas back.
struct FillCase {
  const char* name;
  std::int32_t width, min, max, position;
  std::int64_t fill;
};

// The fill is width * position / (max - min), with exact halves going to the even neighbour: 45 *
// 50 / 100 = 22.5 gives 22, while 45 * 70 / 100 = 31.5 gives 32. Equal bounds make the position
// the divisor, so 46 * 5 / 5 fills the whole width, and a position of zero then has to give 0
// rather than divide by zero. Product and difference wrap in 32 bits before the division.
TEST(ProgressFill, FollowsTheDivisorAndRoundsHalvesToEven) {
  constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
  const FillCase cases[] = {
      {"half of 46", 46, 0, 100, 50, 23},
      {"22.5 goes down to even", 45, 0, 100, 50, 22},
      {"31.5 goes up to even", 45, 0, 100, 70, 32},
      {"ordinary rounding up", 46, 0, 100, 51, 23},          // 23.46
      {"min only enters the divisor", 46, 10, 110, 60, 28},  // 27.6
      {"equal bounds divide by position", 46, 20, 20, 5, 46},
      {"position zero", 46, 0, 100, 0, 0},
      {"position at max - min", 46, 10, 110, 100, 46},
      {"zero over zero fills nothing", 46, 5, 5, 0, 0},
      {"beyond the divisor is not bounded", 46, 0, 100, 200, 92},
      {"below zero is not bounded", 46, 0, 100, -50, -23},
      {"reversed bounds give a negative fill", 46, 100, 0, 50, -23},
      {"negative half goes to even", 45, 0, -100, 50, -22},  // -22.5
      {"the product wraps in 32 bits", 2, 0, 1, 0x40000000, kIntMin},
      // kIntMax - kIntMin wraps to -1.
      {"the divisor wraps in 32 bits", 10, kIntMin, kIntMax, 5, -50},
  };
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ProgressFill(c.width, c.min, c.max, c.position), c.fill);
  }
}

TEST(ProgressText, ShowsThePositionByIndication) {
  EXPECT_EQ(ProgressText(piPercentage, 50), "50%");
  EXPECT_EQ(ProgressText(piPercentage, -3), "-3%");
  EXPECT_EQ(ProgressText(piAbsolute, 7), "7");
  EXPECT_EQ(ProgressText(piNone, 7), "");
}

// Only the low 24 bits flip. The top byte of a system colour marks it as an index, so it has to
// survive: 0x8000000F becomes 0x80FFFFF0.
TEST(ProgressColours, InvertTheColourBitsAndKeepTheSystemMarker) {
  EXPECT_EQ(InvertedTextColor(clWhite), clBlack);
  EXPECT_EQ(InvertedTextColor(clBtnFace), static_cast<TColor>(0x80FFFFF0u));
  EXPECT_EQ(InvertedTextColor(0x123456), 0xEDCBA9);
}

// Text larger than its room gets a negative offset, and (45 - 60) / 2 = -7.5 goes down to -8 where
// plain integer division would give -7. The last case needs a difference wider than 32 bits, since
// a wrapped one would come out positive.
TEST(CentreOffset, HalvesTowardMinusInfinity) {
  EXPECT_EQ(CentreOffset(46, 20), 13);
  EXPECT_EQ(CentreOffset(45, 20), 12);
  EXPECT_EQ(CentreOffset(46, 60), -7);
  EXPECT_EQ(CentreOffset(45, 60), -8);
  EXPECT_EQ(CentreOffset(std::numeric_limits<std::int32_t>::min(), 1),
            static_cast<std::int32_t>(-1073741825));
}

class ProgressLayoutTest : public ::testing::Test {
 protected:
  TGlimraPanel panel;
  TProgressStyle& progress = panel.Progress();
};

// The inner bar is two pixels in from each side, 46 by 16. Half of 46 is 23, so the split lies at
// 12 + 23 = 35, and a text of 20 by 10 is centred by offsets of 13 and 3.
TEST_F(ProgressLayoutTest, SplitsTheInnerBarAtTheFill) {
  progress.SetPosition(50);
  const TProgressLayout layout = LayoutProgress(Rect(10, 0, 60, 20), progress, 20, 10);
  EXPECT_EQ(layout.Bar, Rect(12, 2, 58, 18));
  EXPECT_EQ(layout.Done, Rect(12, 2, 35, 18));
  EXPECT_EQ(layout.Rest, Rect(35, 2, 58, 18));
  EXPECT_EQ(layout.Text, "50%");
  EXPECT_EQ(layout.TextAt, (TPoint{12 + 13, 2 + 3}));
}

// ProgressFill may return less than zero or more than the width, so the layout has to bound it:
// position 250 gives 115 of 46 pixels and stops at the right edge, 48. The text is not bounded; at
// 60 by 30 it overhangs the 46 by 16 bar by 7 on each side.
TEST_F(ProgressLayoutTest, BoundsFillsOutsideTheBarAndKeepsTheTextCentred) {
  struct Case {
    std::int32_t min, max, position;
    TRect done, rest;
  };
  const Case cases[] = {
      {0, 100, 250, Rect(2, 2, 48, 18), Rect(48, 2, 48, 18)},
      {0, 100, -30, Rect(2, 2, 2, 18), Rect(2, 2, 48, 18)},
      {100, 0, 50, Rect(2, 2, 2, 18), Rect(2, 2, 48, 18)},
      {7, 7, 0, Rect(2, 2, 2, 18), Rect(2, 2, 48, 18)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(IntToStr(c.position));
    progress.SetMin(c.min);
    progress.SetMax(c.max);
    progress.SetPosition(c.position);
    const TProgressLayout layout = LayoutProgress(Rect(0, 0, 50, 20), progress, 60, 30);
    EXPECT_EQ(layout.Done, c.done);
    EXPECT_EQ(layout.Rest, c.rest);
    EXPECT_EQ(layout.TextAt, (TPoint{2 - 7, 2 - 7}));
  }
}

// Taking two pixels from both sides of a width of 3 leaves the bar's right edge, 1, left of its
// left edge, 2. Both parts must still have ordered edges.
TEST_F(ProgressLayoutTest, ABarNarrowerThanItsRingsTurnsNothingInsideOut) {
  progress.SetPosition(50);
  const TProgressLayout layout = LayoutProgress(Rect(0, 0, 3, 20), progress, 0, 0);
  EXPECT_EQ(layout.Bar, Rect(2, 2, 1, 18));
  EXPECT_LE(layout.Done.Left, layout.Done.Right);
  EXPECT_LE(layout.Rest.Left, layout.Rest.Right);
}

// A picture of one request's device, with the canvas prepared as for a panel.
class PaintedPart : public ::testing::Test {
 protected:
  PaintedPart() : image(54, 20, QImage::Format_RGB32), dc(image) { image.fill(Qt::magenta); }

  // The inner block ends the scope before the flush, so the pixels are read only after the canvas
  // has let go of the device and the drawing has reached the image.
  void PaintProgress(const TRect& rect) {
    {
      TPanelDrawScope scope(canvas, &dc);
      PreparePanelCanvas(canvas, font);
      PaintProgressPanel(canvas, panel.Progress(), rect);
    }
    dc.Flush();
  }
  QRgb At(int x, int y) const { return image.pixel(x, y); }
  static QRgb Rgb(TColor c) { return ColorToQColor(c).rgb(); }

  // The device context is built over the image, so the image has to be declared before it.
  QImage image;
  TDeviceContext dc;
  TCanvas canvas;
  TFont font;
  TGlimraPanel panel;
};

TEST_F(PaintedPart, ProgressFillsBothPartsInsideTwoButtonFaceRings) {
  TProgressStyle& p = panel.Progress();
  p.SetColor(clRed);
  p.SetBackGround(clWhite);
  // Without a label no glyph can cover the sampled pixels.
  p.SetIndication(piNone);
  p.SetPosition(50);
  PaintProgress(Rect(0, 0, 50, 20));
  // Inner width 46 from x = 2; the done part is 23 pixels.
  EXPECT_EQ(At(2, 10), Rgb(clRed));
  EXPECT_EQ(At(24, 10), Rgb(clRed));
  EXPECT_EQ(At(25, 10), Rgb(clWhite));
  EXPECT_EQ(At(47, 10), Rgb(clWhite));
  for (int x : {0, 1, 48, 49}) EXPECT_EQ(At(x, 10), Rgb(clBtnFace)) << x;
  for (int y : {0, 1, 18, 19}) EXPECT_EQ(At(20, y), Rgb(clBtnFace)) << y;
  EXPECT_EQ(At(51, 10), qRgb(255, 0, 255));  // nothing outside the part
}

TEST_F(PaintedPart, ProgressTextChangesColourAtTheFill) {
  TProgressStyle& p = panel.Progress();
  p.SetColor(clNavy);
  p.SetTextColor(clYellow);
  p.SetBackGround(clWhite);  // text over it turns black
  p.SetMin(0);
  p.SetMax(100);
  p.SetPosition(50);
  font.SetSize(14);
  PaintProgress(Rect(0, 0, 50, 20));
  // Yellow counts only left of the fill's end at x = 25 and dark only right of it, so both colours
  // must appear, each on its own side. The loops stay inside the rings.
  int yellowish = 0, dark = 0;
  for (int y = 2; y < 18; ++y) {
    for (int x = 2; x < 48; ++x) {
      const QColor c(At(x, y));
      if (x < 25 && c.red() > 128 && c.green() > 128 && c.blue() < 100) ++yellowish;
      if (x >= 25 && c.red() < 100 && c.green() < 100 && c.blue() < 100) ++dark;
      EXPECT_FALSE(x >= 25 && c.red() > 128 && c.blue() < 100) << "yellow past the fill";
    }
  }
  EXPECT_GT(yellowish, 0);
  EXPECT_GT(dark, 0);
}

TEST_F(PaintedPart, ADrawScopeUndoesEverythingWhenPaintingFails) {
  dc.Current().textColor = clGreen;
  // Save returns the nesting level and Restore drops it again, so the same number after the
  // failure proves that no saved state was left on the stack.
  const int levelsBefore = dc.Save();
  dc.Restore(levelsBefore);
  try {
    TPanelDrawScope scope(canvas, &dc);
    PreparePanelCanvas(canvas, font);
    canvas.Font().SetColor(clRed);
    PaintFormattedPanel(canvas, "ok <FONT size=\"big\">no", Rect(0, 0, 50, 20), nullptr, false,
                        clBlue);
    // FAIL returns from the test, so the checks below run only after the exception, when unwinding
    // has already destroyed the scope.
    FAIL() << "the bad size was accepted";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'big' is not a valid integer value");
  }
  EXPECT_EQ(dc.Current().textColor, clGreen);
  EXPECT_FALSE(dc.Current().clip.has_value());
  EXPECT_EQ(dc.Save(), levelsBefore) << "a saved state was left behind";
  EXPECT_FALSE(canvas.HandleAllocated());
  bool lockedElsewhere = false;
  // The lock is tried from a second thread because a lock that its owner may take again would not
  // show from this one. A successful try is undone on the same thread, and the join comes before
  // the result is read.
  std::thread other([&] {
    lockedElsewhere = canvas.TryLock();
    if (lockedElsewhere) canvas.Unlock();
  });
  other.join();
  EXPECT_TRUE(lockedElsewhere) << "the canvas stayed locked";
}

}  // namespace
}  // namespace glimra
