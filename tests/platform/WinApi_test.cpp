/*
 * Exercises Windows-style calls for scaling, rectangles, clip regions and device state, judging
 * them by return value, by the device's current state and by which pixels change. The DeviceState
 * tests draw on a 20 by 20 bitmap through its canvas's device. The DeviceContext tests wrap a
 * painter or image of their own and check how the device lives with it. Clip regions are handles
 * that the caller creates and deletes, while the device keeps its own copy of a selected one.
 */
#include "glimra/platform/WinApi.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <limits>

#include "glimra/platform/Bitmap.h"
#include "glimra/platform/Graphics.h"

namespace glimra {
namespace {

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

// Rounds to the nearest whole number, halves away from zero: 8 * 96 / 72 = 10.67 gives 11, and -1
// * 1 / 2 = -0.5 gives -1. The product needs more than an int, as kMax * kMax / kMax shows. A zero
// denominator or a result that does not fit gives -1, which is also a possible true result, so -1
// alone does not prove failure.
TEST(WinApi, MulDivRoundsAndReportsFailureAsMinusOne) {
  struct Case {
    int number, numerator, denominator, result;
  };
  for (const Case& c :
       {Case{9, 96, 72, 12}, Case{8, 96, 72, 11}, Case{-8, 96, 72, -11}, Case{1, 1, 2, 1},
        Case{-1, 1, 2, -1}, Case{3, 1, -2, -2}, Case{kMax, kMax, kMax, kMax}, Case{kMax, 2, 1, -1},
        Case{5, 3, 0, -1}, Case{kMin, 1, 1, kMin}}) {
    SCOPED_TRACE(::testing::Message() << c.number << "*" << c.numerator << "/" << c.denominator);
    EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.result);
  }
}

TEST(WinApi, InflateRectWrapsAround) {
  TRect rect{10, 10, 20, 20};
  // The amounts move each edge outwards, so -2 shrinks the width (10 + 2 = 12, 20 - 2 = 18) and 3
  // grows the height (10 - 3 = 7, 20 + 3 = 23).
  EXPECT_EQ(InflateRect(&rect, -2, 3), true);
  EXPECT_EQ(rect, (TRect{12, 7, 18, 23}));
  rect = {kMin, 0, kMax, 0};
  // kMin - 1 must become kMax and kMax + 1 kMin. Plain int arithmetic cannot promise that, as
  // signed overflow is undefined in C++.
  InflateRect(&rect, 1, 0);
  EXPECT_EQ(rect, (TRect{kMax, 0, kMin, 0}));
  EXPECT_EQ(InflateRect(nullptr, 1, 1), false);
}

class DeviceState : public ::testing::Test {
 protected:
  void SetUp() override { bitmap.SetSize(20, 20); }
  HDC dc() { return bitmap.Canvas().Handle(); }
  // Paints the whole bitmap through the canvas, so the clip region alone decides how many pixels
  // change.
  void Fill(TColor color) {
    bitmap.Canvas().Brush().SetColor(color);
    bitmap.Canvas().FillRect(Rect(0, 0, 20, 20));
  }
  // Adds 1 for each pixel of exactly this colour, as the comparison converts to 0 or 1.
  int Count(QRgb colour) {
    int n = 0;
    const QImage& image = bitmap.Image();
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == colour;
    return n;
  }
  TBitmap bitmap;
};

TEST_F(DeviceState, ClipRegionLimitsDrawingUntilRemoved) {
  const HRGN region = CreateRectRgn(8, 6, 2, 4);  // corners in any order
  const HRGN other = CreateRectRgn(0, 0, 1, 1);
  ASSERT_NE(region, 0u);
  EXPECT_NE(region, other);
  EXPECT_EQ(SelectClipRgn(dc(), region), SIMPLEREGION);
  // The device holds a copy: the region may go at once.
  EXPECT_EQ(DeleteObject(region), true);
  Fill(clRed);
  // The corners sort to (2, 4) and (8, 6), giving 6 by 2 pixels. The right and bottom edges are
  // outside, so x = 2 is painted and x = 8 is not.
  EXPECT_EQ(Count(qRgb(255, 0, 0)), 6 * 2);
  EXPECT_EQ(bitmap.Image().pixel(2, 4), qRgb(255, 0, 0));
  EXPECT_EQ(bitmap.Image().pixel(8, 4), qRgb(255, 255, 255));

  // Region 0 takes the clipping away. What remains is the whole bitmap, a single rectangle, hence
  // SIMPLEREGION.
  EXPECT_EQ(SelectClipRgn(dc(), 0), SIMPLEREGION);
  Fill(clBlue);
  EXPECT_EQ(Count(qRgb(0, 0, 255)), 400);

  // The handle ended with the first DeleteObject, so it can be neither deleted again nor selected.
  EXPECT_EQ(DeleteObject(region), false);
  EXPECT_EQ(SelectClipRgn(dc(), region), RGN_ERROR);
  // A region without width is valid but empty, and selecting it blocks all drawing.
  EXPECT_EQ(SelectClipRgn(dc(), CreateRectRgn(5, 5, 5, 9)), NULLREGION);
  Fill(clRed);
  EXPECT_EQ(Count(qRgb(255, 0, 0)), 0);
  EXPECT_EQ(DeleteObject(other), true);
}

// SaveDC returns the new level, counted from 1. RestoreDC takes a level when positive and counts
// back from the newest when negative; it discards the level it restores and those above it.
TEST_F(DeviceState, SaveAndRestoreLevels) {
  HDC device = dc();
  SetBkMode(device, TRANSPARENT);
  const TColor text = device->Current().textColor;
  EXPECT_EQ(SaveDC(device), 1);
  SetTextColor(device, clRed);
  EXPECT_EQ(SaveDC(device), 2);
  SetBkColor(device, clBlue);
  EXPECT_EQ(SaveDC(device), 3);
  // Changed after level 3 was saved, so restoring that level removes the clip but keeps the blue
  // background set before it.
  SelectClipRgn(device, CreateRectRgn(0, 0, 1, 1));

  EXPECT_EQ(RestoreDC(device, -1), true);  // level 3
  EXPECT_FALSE(device->Current().clip.has_value());
  EXPECT_EQ(device->Current().bkColor, clBlue);
  EXPECT_EQ(RestoreDC(device, 1), true);  // drops level 2 on the way
  EXPECT_EQ(device->Current().textColor, text);
  EXPECT_EQ(GetBkMode(device), TRANSPARENT);
  // Level 1 was used up by the restore above, so nothing is left to return to, and 0 names no
  // level.
  EXPECT_EQ(RestoreDC(device, 1), false);
  EXPECT_EQ(RestoreDC(device, -1), false);
  EXPECT_EQ(RestoreDC(device, 0), false);

  EXPECT_EQ(SaveDC(device), 1);
  EXPECT_EQ(SaveDC(device), 2);
  // With two levels saved, -2 means level 1 and leaves none.
  EXPECT_EQ(RestoreDC(device, -2), true);
  EXPECT_EQ(RestoreDC(device, 1), false);
}

TEST_F(DeviceState, SettersReturnThePreviousValue) {
  HDC device = dc();
  EXPECT_EQ(SetBkMode(device, TRANSPARENT), OPAQUE);
  // 7 is no background mode: the call returns 0 and the mode stays as it was.
  EXPECT_EQ(SetBkMode(device, 7), 0);
  EXPECT_EQ(GetBkMode(device), TRANSPARENT);
  SetTextColor(device, clRed);
  EXPECT_EQ(SetTextColor(device, clBlue), clRed);
  SetBkColor(device, clLime);
  EXPECT_EQ(SetBkColor(device, clBlue), clLime);
  EXPECT_EQ(SetBkMode(nullptr, OPAQUE), 0);
  EXPECT_EQ(SetTextColor(nullptr, clRed), CLR_INVALID);
}

TEST(DeviceContext, BorrowedPainterIsLeftAsFound) {
  QImage image(20, 20, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setClipRect(0, 0, 10, 20);
  painter.setPen(Qt::green);
  {
    TDeviceContext device(painter);
    // Declared after the device, the canvas is destroyed first, while the device it points to
    // still exists.
    TCanvas canvas;
    canvas.SetHandle(&device);
    // Columns 5 to 19 meet the painter's own 0 to 9, so only columns 5 to 9 can turn red.
    SelectClipRgn(&device, CreateRectRgn(5, 0, 20, 20));
    canvas.Brush().SetColor(clRed);
    canvas.FillRect(Rect(0, 0, 20, 20));
    canvas.Font().SetColor(clBlue);
    canvas.TextOut(0, 0, "x");
  }
  EXPECT_EQ(painter.pen().color(), QColor(Qt::green));
  EXPECT_EQ(painter.clipRegion(), QRegion(0, 0, 10, 20));
  painter.end();
  // Our clip region lies within the one the painter's owner gave.
  EXPECT_EQ(image.pixel(4, 10), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(9, 10), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(10, 10), qRgb(255, 255, 255));
}

TEST(DeviceContext, ClipBoxIsWhatDrawingCanReach) {
  QImage image(40, 30, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.translate(10, 5);  // as a paint event of a child area would
  // Given in translated coordinates: (-10, -5) is the image's corner, and 20 by 30 from there ends
  // at (10, 25).
  painter.setClipRect(-10, -5, 20, 30);
  TDeviceContext device(painter);
  TRect box;
  EXPECT_EQ(GetClipBox(&device, &box), SIMPLEREGION);
  EXPECT_EQ(box, Rect(-10, -5, 10, 25));
  const HRGN region = CreateRectRgn(0, 0, 100, 3);
  SelectClipRgn(&device, region);
  DeleteObject(region);
  EXPECT_EQ(GetClipBox(&device, &box), SIMPLEREGION);
  // The region reaches to x = 100, but the painter's clip ends at 10, and the box is what both
  // allow.
  EXPECT_EQ(box, Rect(0, 0, 10, 3));
  const HRGN outside = CreateRectRgn(50, 50, 60, 60);
  SelectClipRgn(&device, outside);
  DeleteObject(outside);
  EXPECT_EQ(GetClipBox(&device, &box), NULLREGION);
  EXPECT_EQ(GetClipBox(nullptr, &box), RGN_ERROR);
}

TEST(DeviceContext, MeasuringNeedsNoPainter) {
  QImage image(4, 4, QImage::Format_RGB32);
  // Built on the image itself instead of a painter. Measuring must not begin painting on it, which
  // the last check confirms.
  TDeviceContext device(image);
  TRect rect;
  EXPECT_GT(DrawTextA(&device, "abc", -1, &rect, DT_CALCRECT), 0);
  EXPECT_GT(rect.Right, 0);
  EXPECT_FALSE(image.paintingActive());
}

}  // namespace
}  // namespace glimra
