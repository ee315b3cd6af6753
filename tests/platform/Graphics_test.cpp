/*
 * Checks colours, fonts, brushes, pens and canvas drawing against Qt's palette and fonts and
 * against pixels read back from a bitmap in memory. The first tests work on single objects; those
 * using the CanvasDrawing fixture draw through the canvas of its bitmap and then read the same
 * bitmap's image. Brush, pen, font and pen position stay with the canvas between calls, so within
 * a test the order of the statements decides the picture. Each test of the fixture starts with a
 * new bitmap.
 */
#include "glimra/platform/Graphics.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPalette>
#include <limits>
#include <string>

#include "glimra/platform/Bitmap.h"
#include "glimra/platform/SysUtils.h"
#include "glimra/platform/WinApi.h"

namespace glimra {
namespace {

// An untouched pixel of a freshly sized bitmap; the top byte is the alpha that an opaque pixel
// reads back with.
constexpr QRgb kWhite = 0xFFFFFFFF;

// Brings a TColor into the form that QImage::pixel returns. QColor::rgb() sets the alpha to 255,
// so the results compare equal to opaque pixels.
QRgb Rgb(TColor color) {
  return ColorToQColor(color).rgb();
}

TEST(Colors, ExplicitAndSystemColours) {
  // Expected system colours come from the running palette, so the cases hold under any desktop
  // theme.
  const QPalette palette = QGuiApplication::palette();
  struct Case {
    TColor color;
    QColor expected;
  };
  for (const Case& c : {
           // Red sits in the lowest byte and blue in the third, the reverse of QRgb: 0x336699
           // splits into red 0x99, green 0x66 and blue 0x33.
           Case{0x0000FF, QColor(255, 0, 0)},
           Case{0xFF0000, QColor(0, 0, 255)},
           Case{0x336699, QColor(0x99, 0x66, 0x33)},
           Case{clBtnFace, palette.color(QPalette::Button)},
           Case{clHighlight, palette.color(QPalette::Highlight)},
           Case{clHighlightText, palette.color(QPalette::HighlightedText)},
           Case{clWindow, palette.color(QPalette::Base)},
           Case{clWindowText, palette.color(QPalette::Text)},
           Case{clBtnShadow, palette.color(QPalette::Dark)},
           Case{clInfoBk, palette.color(QPalette::ToolTipBase)},
           Case{clGrayText, palette.color(QPalette::Disabled, QPalette::Text)},
           // Indices that name no system colour.
           Case{static_cast<TColor>(0x80FFFFF0), QColor(Qt::black)},
           Case{SystemColor(25), QColor(Qt::black)},
           Case{SystemColor(31), QColor(Qt::black)},
           Case{clNone, QColor(Qt::transparent)},
           Case{clDefault, QColor(Qt::black)},
       }) {
    SCOPED_TRACE(c.color);
    EXPECT_EQ(ColorToQColor(c.color), c.expected);
  }
}

TEST(Colors, SystemColoursFollowThePaletteAtDrawTime) {
  const QPalette saved = QGuiApplication::palette();
  QPalette changed = saved;
  changed.setColor(QPalette::Button, QColor(1, 2, 3));
  QGuiApplication::setPalette(changed);
  EXPECT_EQ(ColorToQColor(clBtnFace), QColor(1, 2, 3));
  // The palette belongs to the whole application, so it must be put back for later tests. The
  // check above is an EXPECT, which lets this line run even when it fails.
  QGuiApplication::setPalette(saved);
}

// The height is the stored size scaled by 96/72 and negated, rounded to whole pixels: 8 gives
// 10.67, hence -11, and 11 * 72 / 96 = 8.25 reads back as 8. A negative size flips the sign, so
// -12 becomes a height of 16.
TEST(Font, SizeAndHeightAreOneValue) {
  TFont font;
  EXPECT_EQ(font.Height(), -11);
  EXPECT_EQ(font.Size(), 8);
  struct Case {
    std::int32_t size;
    std::int32_t height;
  };
  for (const Case& c :
       {Case{8, -11}, Case{9, -12}, Case{10, -13}, Case{12, -16}, Case{-12, 16}, Case{0, 0}}) {
    SCOPED_TRACE(c.size);
    font.SetSize(c.size);
    EXPECT_EQ(font.Height(), c.height);
    EXPECT_EQ(font.Size(), c.size);
  }
  // Sizes whose height does not fit saturate instead of turning into a tiny font.
  font.SetSize(std::numeric_limits<std::int32_t>::max());
  // The limit is -2147483647, one above the smallest 32-bit value, so heights saturate at the same
  // magnitude in both directions.
  EXPECT_EQ(font.Height(), -std::numeric_limits<std::int32_t>::max());
  font.SetSize(std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(font.Height(), std::numeric_limits<std::int32_t>::max());
}

TEST(Font, GlyphSizeIsBoundedButTheStoredValueIsKept) {
  TFont font;
  struct Case {
    std::int32_t height;
    int pixels;
  };
  // The glyph size is the magnitude of a negative height, capped at 1024. The smallest 32-bit
  // value has no positive counterpart in that type, so it exercises the negation as well as the
  // cap. Zero selects 11 pixels, the size of a new font.
  for (const Case& c :
       {Case{-20, 20}, Case{-5000, 1024}, Case{std::numeric_limits<std::int32_t>::min(), 1024},
        Case{0, 11}, Case{5000, 1024}}) {
    SCOPED_TRACE(c.height);
    font.SetHeight(c.height);
    EXPECT_EQ(font.ToQFont().pixelSize(), c.pixels);
    EXPECT_EQ(font.Height(), c.height);
  }
  // A positive height is the cell height, taller than the glyph size.
  font.SetHeight(30);
  EXPECT_LT(font.ToQFont().pixelSize(), 30);
  // Pixel sizes are whole numbers, so the resulting cell can miss the requested height by a pixel.
  EXPECT_NEAR(QFontMetrics(font.ToQFont()).height(), 30, 1);
}

TEST(Font, StyleReachesTheQtFont) {
  TFont font;
  font.SetStyle({fsBold, fsUnderline});
  EXPECT_TRUE(font.ToQFont().bold());
  EXPECT_TRUE(font.ToQFont().underline());
  EXPECT_FALSE(font.ToQFont().italic());
  // The new set replaces the old one rather than adding to it, so bold must be gone afterwards.
  font.SetStyle({fsItalic, fsStrikeOut});
  EXPECT_FALSE(font.ToQFont().bold());
  EXPECT_TRUE(font.ToQFont().italic());
  EXPECT_TRUE(font.ToQFont().strikeOut());
}

// Generation counts calls of setters, not differences in value: each object is given the value it
// already has. The font counter moves by two because both its colour and its name are assigned.
TEST(Font, EveryAssignmentCountsAsAChange) {
  TFont font;
  TBrush brush;
  TPen pen;
  const auto fontBefore = font.Generation(), brushBefore = brush.Generation(),
             penBefore = pen.Generation();
  font.SetColor(font.Color());
  font.SetName(font.Name());
  brush.SetColor(brush.Color());
  pen.SetWidth(pen.Width());
  EXPECT_EQ(font.Generation(), fontBefore + 2);
  EXPECT_EQ(brush.Generation(), brushBefore + 1);
  EXPECT_EQ(pen.Generation(), penBefore + 1);
}

TEST(Font, AssignCopiesEverythingAndRefusesOtherClasses) {
  TFont source;
  source.SetName("DejaVu Serif");
  source.SetSize(14);
  source.SetColor(clRed);
  source.SetStyle({fsBold});
  source.SetCharset(ANSI_CHARSET);
  TFont copy;
  copy.Assign(&source);
  EXPECT_EQ(copy.Name(), "DejaVu Serif");
  EXPECT_EQ(copy.Height(), source.Height());
  EXPECT_EQ(copy.Color(), clRed);
  EXPECT_EQ(copy.Style(), TFontStyles{fsBold});
  EXPECT_EQ(copy.Charset(), ANSI_CHARSET);
  EXPECT_EQ(copy.ToQFont(), source.ToQFont());

  TBrush brush;
  // FAIL records the failure and returns from the test, so the handler below sees nothing but what
  // Assign throws.
  try {
    copy.Assign(&brush);
    FAIL() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "Cannot assign a TBrush to a TFont");
  }
  // A refused Assign must leave the target's earlier contents in place.
  EXPECT_EQ(copy.Name(), "DejaVu Serif");
}

TEST(Brush, SettingAColourMakesAHollowBrushSolid) {
  TBrush brush;
  brush.SetStyle(bsClear);
  brush.SetColor(clRed);
  EXPECT_EQ(brush.Style(), bsSolid);
  // Only the hollow style gives way to a new colour; a pattern such as bsCross is kept.
  brush.SetStyle(bsCross);
  brush.SetColor(clBlue);
  EXPECT_EQ(brush.Style(), bsCross);
}

TEST(Canvas, WithoutADeviceItCannotDraw) {
  TCanvas canvas;
  try {
    canvas.Handle();
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Canvas does not allow drawing");
  }
  // Measuring text needs a device too, since the width depends on the font as realised there.
  EXPECT_THROW(canvas.TextWidth("x"), Exception);
}

class CanvasDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    bitmap.SetSize(100, 40);
    canvas().Font().SetName("DejaVu Sans");
    canvas().Font().SetColor(clBlack);
  }
  TCanvas& canvas() { return bitmap.Canvas(); }
  QRgb pixel(int x, int y) { return bitmap.Image().pixel(x, y); }
  // Pixels of the colour in the row, as a string of '#' and '.'.
  std::string Row(int y, TColor color, int from = 0, int to = 12) {
    std::string out;
    for (int x = from; x < to; ++x) out += pixel(x, y) == Rgb(color) ? '#' : '.';
    return out;
  }

  TBitmap bitmap;
};

// The height depends on the font alone, so an empty string and strings with or without descenders
// give the same value.
TEST_F(CanvasDrawing, TextHeightIsTheCellHeightForEveryString) {
  const int height = QFontMetrics(canvas().Font().ToQFont()).height();
  for (const char* text : {"gh", "x", "", "\xC4\xC9", "...", "Wy|"})
    EXPECT_EQ(canvas().TextHeight(text), height) << text;
  canvas().Font().SetSize(20);
  EXPECT_GT(canvas().TextHeight("x"), height);
}

TEST_F(CanvasDrawing, ABrushChangeBringsBackTheOpaqueBackground) {
  // Shrinking to nothing and growing again gives a blank white picture while the canvas keeps its
  // brush, font and background mode. Pixel (2, 2) is the top left corner of the text cell, so it
  // turns red when the background is painted.
  auto backgroundDrawn = [&] {
    bitmap.SetSize(0, 0);
    bitmap.SetSize(100, 40);
    canvas().TextOut(2, 2, "Hello");
    return pixel(2, 2) == Rgb(clRed);
  };
  canvas().Brush().SetColor(clRed);
  EXPECT_TRUE(backgroundDrawn());
  // This goes to the device directly, past the canvas, and stays in force across drawing and
  // resizing until the brush is assigned.
  SetBkMode(canvas().Handle(), TRANSPARENT);
  EXPECT_FALSE(backgroundDrawn());
  canvas().Font().SetColor(clBlue);  // only the brush brings the mode back
  EXPECT_FALSE(backgroundDrawn());
  // The brush is red already. The assignment still counts as a change, and that is what restores
  // the opaque mode.
  canvas().Brush().SetColor(clRed);
  EXPECT_TRUE(backgroundDrawn());
  SetBkMode(canvas().Handle(), TRANSPARENT);
  // Attaching a device again puts everything into effect anew.
  HDC dc = canvas().Handle();
  canvas().SetHandle(nullptr);
  canvas().SetHandle(dc);
  EXPECT_TRUE(backgroundDrawn());
  // A hollow brush has no colour to paint behind the text, so the background stays away without a
  // call of SetBkMode.
  canvas().Brush().SetStyle(bsClear);
  EXPECT_FALSE(backgroundDrawn());
}

TEST_F(CanvasDrawing, TextOutPaintsTheCellAndMovesThePen) {
  canvas().Brush().SetColor(clLime);
  canvas().TextOut(5, 3, "Hi");
  // The cell starts at (5, 3), so its last column is 4 + w and its last row 2 + h. One step
  // further in either direction must still be white, and the pen ends at the right edge on the
  // starting row.
  const int w = canvas().TextWidth("Hi"), h = canvas().TextHeight("Hi");
  EXPECT_EQ(pixel(5, 3), Rgb(clLime));
  EXPECT_EQ(pixel(4 + w, 2 + h), Rgb(clLime));
  EXPECT_EQ(pixel(5 + w, 3), kWhite);
  EXPECT_EQ(pixel(5, 3 + h), kWhite);
  EXPECT_EQ(canvas().PenPos(), (TPoint{5 + w, 3}));
}

TEST_F(CanvasDrawing, LineToLeavesTheEndPointOut) {
  canvas().Pen().SetColor(clRed);
  canvas().MoveTo(2, 5);
  canvas().LineTo(8, 5);
  EXPECT_EQ(Row(5, clRed), "..######....");
  EXPECT_EQ(canvas().PenPos(), (TPoint{8, 5}));
  // Starts at the point the first line left out, so row 5 gains column 8 and the corner closes
  // without a gap. Rows 5 to 8 are painted and row 9 is not.
  canvas().LineTo(8, 9);
  EXPECT_EQ(Row(5, clRed), "..#######...");
  EXPECT_EQ(Row(8, clRed), "........#...");
  EXPECT_EQ(Row(9, clRed), "............");
  // A clear pen paints nothing, yet LineTo still moves the position.
  canvas().Pen().SetStyle(psClear);
  canvas().LineTo(1, 9);
  EXPECT_EQ(Row(9, clRed), "............");
  EXPECT_EQ(canvas().PenPos(), (TPoint{1, 9}));
}

TEST_F(CanvasDrawing, RectangleOutlinesAndFillsWithinItsEdges) {
  canvas().Pen().SetColor(clRed);
  canvas().Brush().SetColor(clBlue);
  // Right and bottom are exclusive: the outline runs over columns 2 to 7 and rows 1 to 4, which
  // leaves columns 3 to 6 of rows 2 and 3 for the brush.
  canvas().Rectangle(2, 1, 8, 5);
  EXPECT_EQ(Row(0, clRed), "............");
  EXPECT_EQ(Row(1, clRed), "..######....");
  EXPECT_EQ(Row(2, clRed), "..#....#....");
  EXPECT_EQ(Row(2, clBlue), "...####.....");
  EXPECT_EQ(Row(4, clRed), "..######....");
  EXPECT_EQ(Row(5, clRed), "............");
  // Hollow brush: the inside stays; no pen: the brush reaches the edges.
  canvas().Brush().SetStyle(bsClear);
  canvas().Pen().SetColor(clLime);
  canvas().Rectangle(2, 1, 8, 5);
  EXPECT_EQ(Row(2, clBlue), "...####.....");
  canvas().Pen().SetStyle(psClear);
  // Assigning a colour also turns the hollow brush solid again; without that the next rectangle
  // would have neither outline nor filling.
  canvas().Brush().SetColor(clAqua);
  canvas().Rectangle(0, 10, 4, 12);
  EXPECT_EQ(Row(10, clAqua), "####........");
  EXPECT_EQ(Row(11, clAqua), "####........");
  EXPECT_EQ(Row(12, clAqua), "............");
}

TEST_F(CanvasDrawing, FillAndFrameUseTheBrush) {
  canvas().Brush().SetColor(clRed);
  canvas().FillRect(Rect(1, 1, 4, 3));
  EXPECT_EQ(Row(1, clRed), ".###........");
  EXPECT_EQ(Row(3, clRed), "............");
  canvas().Brush().SetColor(clBlue);
  // The frame is one pixel wide, lies inside the rectangle and takes the brush's colour; the pen
  // has no part in it.
  canvas().FrameRect(Rect(5, 1, 10, 5));
  EXPECT_EQ(Row(1, clBlue), ".....#####..");
  EXPECT_EQ(Row(2, clBlue), ".....#...#..");
  EXPECT_EQ(Row(4, clBlue), ".....#####..");
  EXPECT_EQ(Row(5, clBlue), "............");
  // With a hollow brush both calls must leave the pixels alone. Row 0 was untouched until here, so
  // any painting would show.
  canvas().Brush().SetStyle(bsClear);
  canvas().FillRect(Rect(0, 0, 12, 12));
  canvas().FrameRect(Rect(0, 0, 12, 12));
  EXPECT_EQ(Row(0, clWhite), "############");
}

TEST_F(CanvasDrawing, TextRectFillsAndClips) {
  canvas().Brush().SetColor(clBlue);
  canvas().Font().SetColor(clWhite);
  // The text origin at y = 0 lies above the rectangle, and eight wide letters run past its right
  // side. The fill is still exactly columns 10 to 29 and rows 5 to 24.
  canvas().TextRect(Rect(10, 5, 30, 25), 12, 0, "WWWWWWWW");
  EXPECT_EQ(pixel(10, 5), Rgb(clBlue));
  EXPECT_EQ(pixel(29, 24), Rgb(clBlue));
  for (int y = 0; y < 40; ++y) {
    EXPECT_EQ(pixel(9, y), kWhite);
    EXPECT_EQ(pixel(30, y), kWhite);
  }
  for (int x = 0; x < 100; ++x) EXPECT_EQ(pixel(x, 4), kWhite);
  // An inverted rectangle draws nothing at all.
  const QImage before = bitmap.Image().copy();
  canvas().TextRect(Rect(60, 5, 40, 25), 40, 5, "Text");
  EXPECT_EQ(bitmap.Image(), before);
}

TEST_F(CanvasDrawing, DrawCopiesABitmapUnscaled) {
  TBitmap tile;
  tile.SetSize(3, 2);
  tile.Canvas().Brush().SetColor(clRed);
  tile.Canvas().FillRect(Rect(0, 0, 3, 2));
  // The 3 by 2 tile lands on columns 4 to 6 of rows 6 and 7. Drawing an empty bitmap, as below, is
  // allowed and changes nothing.
  canvas().Draw(4, 6, tile);
  EXPECT_EQ(Row(6, clRed), "....###.....");
  EXPECT_EQ(Row(7, clRed), "....###.....");
  EXPECT_EQ(Row(8, clRed), "............");
  TBitmap empty;
  canvas().Draw(0, 0, empty);
  EXPECT_EQ(pixel(0, 0), kWhite);
}

}  // namespace
}  // namespace glimra
