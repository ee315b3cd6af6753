/*
 * Checks DrawTextA by comparing the rectangles it reports with Qt's font metrics and by looking at
 * the pixels it leaves on a bitmap. The DrawText fixture supplies a 240 by 60 bitmap with a fixed
 * font, and its helpers compute expected widths and heights from that same font. LongText builds
 * on it with empty text caches, whose counters show how much text was measured or shaped. Those
 * counters run on until ClearTextCaches is called, so the order of clearing, drawing and reading
 * them matters.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "glimra/platform/Bitmap.h"
#include "glimra/platform/Graphics.h"
#include "glimra/platform/TextCache.h"
#include "glimra/platform/WinApi.h"

namespace glimra {
namespace {

// The tests use these three on the same run of text: the first to learn its width, the second to
// paint it against the bottom edge of the rectangle, the third to move the rectangle's right edge
// to the end of the run.
constexpr UINT kMeasureRun = 0x0E40;
constexpr UINT kDrawRun = 0x0B68;
constexpr UINT kAdvanceRun = 0x2E40;

class DrawText : public ::testing::Test {
 protected:
  void SetUp() override {
    bitmap.SetSize(240, 60);
    canvas().Font().SetName("DejaVu Sans");
    // A negative height asks for the size of the characters themselves, without the internal
    // leading a positive one would include.
    canvas().Font().SetHeight(-13);
    canvas().Font().SetColor(clBlack);
  }
  TCanvas& canvas() { return bitmap.Canvas(); }
  HDC dc() { return canvas().Handle(); }
  // Built anew on each call, so it follows a change of font made inside a test.
  QFontMetrics metrics() { return QFontMetrics(canvas().Font().ToQFont()); }
  int width(const std::string& text) { return canvas().TextWidth(text); }
  QRgb pixel(int x, int y) { return bitmap.Image().pixel(x, y); }

  TBitmap bitmap;
};

TEST_F(DrawText, CalcRectMeasuresWithoutDrawing) {
  const QImage before = bitmap.Image().copy();
  const int line = metrics().height();
  const int tab = 8 * metrics().averageCharWidth();
  struct Case {
    std::string text;
    UINT format;
    int width;
    int height;
  };
  // A carriage return, a line feed or the pair counts as one break, and DT_SINGLELINE turns the
  // break into a blank. A single ampersand takes no room, a doubled one measures as one character.
  // Empty text is still one line high.
  const std::vector<Case> cases = {
      {"one two", DT_CALCRECT, width("one two"), line},
      {"ab\ncdef", DT_CALCRECT, width("cdef"), 2 * line},
      {"abcd\r\nx\ry", DT_CALCRECT, width("abcd"), 3 * line},
      {"ab\ncdef", DT_CALCRECT | DT_SINGLELINE, width("ab cdef"), line},
      {"a\tb", DT_CALCRECT | DT_EXPANDTABS, tab + width("b"), line},
      {"\t\tb", DT_CALCRECT | DT_EXPANDTABS, 2 * tab + width("b"), line},
      {"&x", DT_CALCRECT, width("x"), line},
      {"a&&b", DT_CALCRECT, width("a&b"), line},
      {"&x", DT_CALCRECT | DT_NOPREFIX, width("&x"), line},
      {"", DT_CALCRECT, 0, line},
      {"gh", DT_CALCRECT | DT_EXTERNALLEADING, width("gh"),
       line + std::max(0, metrics().leading())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " format " + std::to_string(c.format));
    TRect rect{7, 5, 8, 6};
    // The result is the height alone, while Bottom is that height added to the unchanged Top of 5.
    // The starting size of 1 by 1 must not limit the measurement.
    EXPECT_EQ(DrawTextA(dc(), c.text.c_str(), -1, &rect, c.format), c.height);
    EXPECT_EQ(rect, (TRect{7, 5, 7 + c.width, 5 + c.height}));
  }
  EXPECT_EQ(bitmap.Image(), before);
}

// Lines wider than the rectangle break at blanks, which the break swallows,
// and a word wider than the rectangle where it must; one line never breaks.
TEST_F(DrawText, WordBreakBreaksLongLines) {
  const int line = metrics().height();
  struct Case {
    std::string text;
    UINT format;
    int wrap;
    int width;
    int lines;
  };
  // The reported width is that of the widest line, not the wrap width: "one   two" wrapped at "one
  // t" gives just "one", as all three blanks go with the break. Blanks at the start of the text do
  // count. With no room at all, each line still takes one character, so "abcd" needs four lines.
  const std::vector<Case> cases = {
      {"one two three", DT_WORDBREAK, width("one two"), width("one two"), 2},
      {"one two three", DT_WORDBREAK, width("one two three"), width("one two three"), 1},
      {"one   two", DT_WORDBREAK, width("one t"), width("one"), 2},
      {"  one two", DT_WORDBREAK, width("  one"), width("  one"), 2},
      {"cd\ncd cd", DT_WORDBREAK, width("cd"), width("cd"), 3},
      {"abcdefgh", DT_WORDBREAK, width("abcd"), width("abcd"), 2},
      {"abcd", DT_WORDBREAK, 0, width("a"), 4},
      {"&one &two", DT_WORDBREAK, width("one"), width("one"), 2},
      {"", DT_WORDBREAK, 10, 0, 1},
      {"one two three", DT_WORDBREAK | DT_SINGLELINE, 5, width("one two three"), 1},
      {"one two three", 0, 5, width("one two three"), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " in " + std::to_string(c.wrap));
    TRect rect{7, 5, 7 + c.wrap, 6};
    EXPECT_EQ(DrawTextA(dc(), c.text.c_str(), -1, &rect, c.format | DT_CALCRECT), c.lines * line);
    EXPECT_EQ(rect, (TRect{7, 5, 7 + c.width, 5 + c.lines * line}));
  }
  // Drawn where it was measured: the second line holds the ink of "two".
  TRect rect{0, 0, width("one"), 60};
  DrawTextA(dc(), "one two", -1, &rect, DT_WORDBREAK);
  int ink = 0;
  // Only the band of the second line is searched, from the left edge, so a blank carried over from
  // the break would push the word out of the searched columns.
  for (int y = line; y < 2 * line; ++y)
    for (int x = 0; x < width("two"); ++x) ink += qGray(pixel(x, y)) < 128;
  EXPECT_GT(ink, 10);
}

TEST_F(DrawText, CountLimitsTheText) {
  TRect rect;
  // A count stops the text before its terminator, and -1 reads up to the first zero byte, so "def"
  // is never reached.
  DrawTextA(dc(), "abc\0def", 2, &rect, DT_CALCRECT);
  EXPECT_EQ(rect.Right, width("ab"));
  DrawTextA(dc(), "abc\0def", -1, &rect, DT_CALCRECT);
  EXPECT_EQ(rect.Right, width("abc"));
}

TEST_F(DrawText, RunsDrawnAndAdvancedMeetWhereTheyWereMeasured) {
  const std::vector<std::string> runs = {"one ", "two ", "three", " fifteen-five", "W", "iii"};
  std::vector<int> measured;
  int x = 3;
  for (const std::string& run : runs) {
    measured.push_back(x);
    TRect rect{0, 0, 240, 60};
    DrawTextA(dc(), run.c_str(), static_cast<int>(run.size()), &rect, kMeasureRun);
    // Trailing blanks have to count in the width, or the run after "one " would start too early.
    x += rect.Width();
  }
  measured.push_back(x);

  // Each run on its own background colour: the boxes must tile the line
  // without gap or overlap.
  const std::vector<TColor> colours = {clRed, clLime, clBlue, clYellow, clAqua, clFuchsia};
  // Starts at 3 like x above, so both passes can be compared position by position.
  TRect pen{3, 0, 240, 40};
  for (std::size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(pen.Left, measured[i]) << runs[i];
    canvas().Brush().SetColor(colours[i]);
    DrawTextA(dc(), runs[i].c_str(), static_cast<int>(runs[i].size()), &pen, kDrawRun);
    // Comes after the drawing because it overwrites the rectangle. Left then moves to the end of
    // this run, and Right and Bottom are widened again to give the next run the full area.
    DrawTextA(dc(), runs[i].c_str(), static_cast<int>(runs[i].size()), &pen, kAdvanceRun);
    pen.Left = pen.Right;
    pen.Right = 240;
    pen.Bottom = 40;
  }
  EXPECT_EQ(pen.Left, measured.back());
  const int row = 39;  // the bottom row of the cells, below every glyph
  EXPECT_EQ(pixel(2, row), qRgb(255, 255, 255));
  for (std::size_t i = 0; i < runs.size(); ++i)
    for (int col = measured[i]; col < measured[i + 1]; ++col)
      ASSERT_EQ(pixel(col, row), ColorToQColor(colours[i]).rgb()) << runs[i] << " column " << col;
  EXPECT_EQ(pixel(measured.back(), row), qRgb(255, 255, 255));
}

TEST_F(DrawText, SingleLineOnTheBottomEdge) {
  canvas().Brush().SetColor(clRed);
  TRect rect{10, 0, 200, 50};
  DrawTextA(dc(), "Text", -1, &rect, kDrawRun);
  // The line's box includes external leading, so it covers rows 50 - line to 49, with the
  // rectangle's Bottom of 50 itself left out.
  const int line = metrics().height() + std::max(0, metrics().leading());
  const QRgb red = qRgb(255, 0, 0);
  EXPECT_EQ(pixel(10, 49), red);
  EXPECT_EQ(pixel(10, 50 - line), red);
  EXPECT_NE(pixel(10, 49 - line), red);
  EXPECT_NE(pixel(10, 50), red);
  EXPECT_NE(pixel(9, 49), red);
  EXPECT_EQ(pixel(9 + width("Text"), 49), red);
  EXPECT_NE(pixel(10 + width("Text"), 49), red);
}

TEST_F(DrawText, AlignmentOfASingleLine) {
  const int w = width("Wide");
  const int line = metrics().height();
  struct Case {
    UINT format;
    int left;
    int top;
  };
  // If the text were 30 wide, the centred box would start at 10 + (100 - 30) / 2 = 45 and the
  // right-aligned one at 110 - 30 = 80.
  for (const Case& c :
       {Case{DT_SINGLELINE | DT_CENTER | DT_VCENTER, 10 + (100 - w) / 2, 20 + (40 - line) / 2},
        Case{DT_SINGLELINE | DT_RIGHT, 110 - w, 20}, Case{DT_SINGLELINE, 10, 20}}) {
    SCOPED_TRACE(c.format);
    // Going through an empty size drops what the previous case painted, which could otherwise show
    // up just outside the new box.
    bitmap.SetSize(0, 0);
    bitmap.SetSize(240, 60);
    canvas().Brush().SetColor(clBlue);
    TRect rect{10, 20, 110, 60};
    DrawTextA(dc(), "Wide", -1, &rect, c.format);
    const QRgb blue = qRgb(0, 0, 255);
    EXPECT_EQ(pixel(c.left, c.top), blue);
    EXPECT_NE(pixel(c.left - 1, c.top), blue);
    EXPECT_NE(pixel(c.left, c.top - 1), blue);
    EXPECT_EQ(pixel(c.left + w - 1, c.top + line - 1), blue);
    EXPECT_NE(pixel(c.left + w, c.top + line - 1), blue);
  }
}

TEST_F(DrawText, OutputIsClippedToTheRectangleUnlessNoClip) {
  canvas().Brush().SetColor(clRed);
  TRect rect{10, 10, 20, 30};
  DrawTextA(dc(), "Long text", -1, &rect, DT_SINGLELINE);
  // The right edge is exclusive: column 19 is painted, column 20 is not. The second draw needs no
  // clearing, as that column is still white before it.
  EXPECT_EQ(pixel(19, 10), qRgb(255, 0, 0));
  EXPECT_EQ(pixel(20, 10), qRgb(255, 255, 255));
  DrawTextA(dc(), "Long text", -1, &rect, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_EQ(pixel(20, 10), qRgb(255, 0, 0));
}

TEST_F(DrawText, TransparentModeDrawsOnlyGlyphs) {
  canvas().Brush().SetColor(clRed);
  SetBkMode(dc(), TRANSPARENT);
  TRect rect{0, 0, 200, 40};
  DrawTextA(dc(), "Text", -1, &rect, DT_SINGLELINE);
  const QImage& image = bitmap.Image();
  int black = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 200; ++x) {
      // Leaves the test at the first red pixel, so a wrongly filled background does not report
      // thousands of failures.
      ASSERT_NE(image.pixel(x, y), qRgb(255, 0, 0));
      black += qGray(image.pixel(x, y)) < 128;
    }
  EXPECT_GT(black, 10);
}

TEST_F(DrawText, PrefixUnderlinesTheNextCharacter) {
  SetBkMode(dc(), TRANSPARENT);
  auto inkBelowBaseline = [&](const char* text, UINT format) {
    bitmap.SetSize(0, 0);
    bitmap.SetSize(240, 60);
    TRect rect{0, 0, 240, 60};
    DrawTextA(dc(), text, -1, &rect, format | DT_SINGLELINE);
    int ink = 0;
    // This row lies below the baseline, where "x" and "&" leave no ink, so dark pixels here can
    // only be the underline.
    const int row = metrics().ascent() + metrics().underlinePos();
    for (int x = 0; x < 240; ++x) ink += qGray(pixel(x, row)) < 128;
    return ink;
  };
  EXPECT_EQ(inkBelowBaseline("xx", 0), 0);
  // One column of slack allows for an underline slightly narrower than the character's advance.
  EXPECT_GE(inkBelowBaseline("&xx", 0), width("x") - 1);
  EXPECT_EQ(inkBelowBaseline("&xx", DT_NOPREFIX), 0);
  EXPECT_EQ(inkBelowBaseline("&&xx", 0), 0);
}

TEST_F(DrawText, PrefixUnderlinesAWholeCharacterOfSeveralBytes) {
  SetBkMode(dc(), TRANSPARENT);
  TRect rect{0, 0, 240, 60};
  // "é" and "€" after "é": the underline is where the second character
  // stands, and as wide as it is.
  const std::string e = "\xC3\xA9", euro = "\xE2\x82\xAC";
  for (const std::string& underlined : {e, euro}) {
    SCOPED_TRACE(underlined);
    bitmap.SetSize(0, 0);
    bitmap.SetSize(240, 60);
    const std::string text = e + "&" + underlined + "x";
    DrawTextA(dc(), text.c_str(), -1, &rect, DT_SINGLELINE);
    const int row = metrics().ascent() + metrics().underlinePos();
    int first = -1, last = -1;
    for (int x = 0; x < 240; ++x) {
      if (qGray(pixel(x, row)) >= 128) continue;
      if (first < 0) first = x;
      last = x;
    }
    EXPECT_EQ(first, width(e));
    // The last dark column is inclusive, hence the added 1 to compare it with a width.
    EXPECT_EQ(last + 1, width(e + underlined));
  }
}

// --- long text: cut into pieces of bounded length ---

// The most UTF-16 units one text call may hand to Qt at once.
constexpr std::size_t kMostShapedAtOnce = 1024;

std::string Repeat(std::string_view unit, std::size_t count) {
  std::string text;
  text.reserve(unit.size() * count);
  for (std::size_t i = 0; i < count; ++i) text += unit;
  return text;
}

class LongText : public DrawText {
 protected:
  void SetUp() override {
    DrawText::SetUp();
    // Clearing after the base setup starts each test with empty caches and counters.
    ClearTextCaches();
  }
  // The rectangle starts at 0, so its right edge is the width. The 64-bit result keeps products
  // such as 4 * one from overflowing.
  std::int64_t measure(const std::string& text, UINT format = kMeasureRun) {
    TRect rect{0, 0, 240, 60};
    DrawTextA(dc(), text.data(), static_cast<int>(text.size()), &rect, format);
    return rect.Right;
  }
  void draw(const std::string& text, UINT format) {
    TRect rect{0, 0, 240, 60};
    DrawTextA(dc(), text.data(), static_cast<int>(text.size()), &rect, format);
  }
};

TEST_F(LongText, WidthGrowsWithTheLengthAndEachShapingIsBounded) {
  const std::string word = Repeat("a", 64 << 10);
  const std::int64_t one = measure(word);
  const std::string longer = Repeat(word, 4);
  // Exact equality means that the cuts between pieces neither add nor lose a pixel.
  EXPECT_EQ(measure(longer), 4 * one);
  EXPECT_LE(TextCacheStats().LongestShaping, kMostShapedAtOnce);
  // 65,536 units for the first text and four times that for the second make 5 * 65,536 = 327,680.
  EXPECT_EQ(TextCacheStats().MeasuredUnits, 5 * word.size());

  // Measured again at once, as a run is advanced over after it is drawn,
  // the same text is not measured a second time.
  measure(longer, kAdvanceRun);
  EXPECT_EQ(TextCacheStats().MeasuredUnits, 5 * word.size());
}

TEST_F(LongText, AWordWiderThanQtsFixedPointReachHasItsTrueWidth) {
  canvas().Font().SetHeight(-1024);
  const std::string word = Repeat("W", 10240);
  const std::int64_t quarter = measure(word);
  const std::int64_t whole = measure(Repeat(word, 4));
  // Qt's 26.6 fixed point leaves 25 bits for whole pixels, so 2^25 = 33,554,432 is its limit. The
  // 40,960 letters pass it once each is wider than about 819 pixels.
  EXPECT_GT(whole, std::int64_t{1} << 25);
  EXPECT_EQ(whole, 4 * quarter);
}

TEST_F(LongText, ADrawShapesOnlyWhatShowsAndShowsWhatWholeTextShows) {
  SetBkMode(dc(), TRANSPARENT);
  // A word short enough to be shaped whole reaches far past the picture.
  draw(Repeat("a", 1000), kDrawRun);
  // This is the reference picture. At 1000 units the text fits in one piece, so no cut can affect
  // it.
  const QImage whole = bitmap.Image().copy();
  std::vector<std::uint64_t> shaped;
  for (const std::size_t length : {std::size_t{64} << 10, std::size_t{256} << 10}) {
    bitmap.SetSize(0, 0);
    bitmap.SetSize(240, 60);
    ClearTextCaches();
    draw(Repeat("a", length), kDrawRun);
    EXPECT_EQ(bitmap.Image(), whole) << length;
    shaped.push_back(TextCacheStats().ShapedUnits);
    // A left-aligned draw lays out no further than it can show.
    EXPECT_LE(TextCacheStats().MeasuredUnits, 2 * kMostShapedAtOnce) << length;
  }
  // Equal counts for texts of 65,536 and 262,144 letters show that the work of shaping does not
  // grow with the length.
  EXPECT_EQ(shaped[0], shaped[1]);
  EXPECT_LE(shaped[0], kMostShapedAtOnce);
}

TEST_F(LongText, CentredAndRightAlignedDrawsShapeOnlyWhatShows) {
  SetBkMode(dc(), TRANSPARENT);
  const std::string text = Repeat("a", 64 << 10) + "&b";
  for (const UINT align : {DT_CENTER, DT_RIGHT}) {
    SCOPED_TRACE(align);
    bitmap.SetSize(0, 0);
    bitmap.SetSize(240, 60);
    ClearTextCaches();
    draw(text, align | DT_SINGLELINE);
    // Two pieces are allowed because the visible part may lie across a cut. Measuring is not
    // limited here, since centring and right alignment need the width of the whole text.
    EXPECT_LE(TextCacheStats().ShapedUnits, 2 * kMostShapedAtOnce);
    EXPECT_LE(TextCacheStats().LongestShaping, kMostShapedAtOnce);
    int ink = 0;
    // The row just above the baseline crosses the feet of the letters, so visible text must leave
    // ink there.
    for (int x = 0; x < 240; ++x) ink += qGray(pixel(x, metrics().ascent() - 1)) < 128;
    EXPECT_GT(ink, 20);
  }
  // The prefixed character, in the last piece, is underlined where it
  // stands: at the right edge.
  const int row = metrics().ascent() + metrics().underlinePos();
  // The picture examined is the one left by the last pass of the loop, the right-aligned one. With
  // DT_RIGHT not last in the list, the underline would not end at column 239.
  int first = -1, last = -1;
  for (int x = 0; x < 240; ++x) {
    if (qGray(pixel(x, row)) >= 128) continue;
    if (first < 0) first = x;
    last = x;
  }
  EXPECT_EQ(first, 240 - width("b"));
  EXPECT_EQ(last, 239);
}

TEST_F(LongText, TextOfManyLinesLaysOutOnlyTheLinesThatShowAndMeasuresARepeatedLineOnce) {
  SetBkMode(dc(), TRANSPARENT);
  const std::string lines = Repeat("ab\r\n", 100000);
  TRect rect{0, 0, 240, 60};
  // The break after the last "ab" opens one more, empty line, hence 100,001. The returned height
  // covers all of them, although only the first few fit in the 60 rows.
  EXPECT_EQ(DrawTextA(dc(), lines.data(), static_cast<int>(lines.size()), &rect, 0),
            100001 * metrics().height());
  EXPECT_LE(TextCacheStats().MeasuredUnits, 100u);
  const QImage drawn = bitmap.Image().copy();
  bitmap.SetSize(0, 0);
  bitmap.SetSize(240, 60);
  // Ten lines are enough for the comparison as long as they fill the height of the bitmap.
  const std::string shown = Repeat("ab\r\n", 10);
  DrawTextA(dc(), shown.data(), static_cast<int>(shown.size()), &rect, 0);
  EXPECT_EQ(bitmap.Image(), drawn);

  ClearTextCaches();
  EXPECT_EQ(measure(lines + "abc"), width("abc"));
  // Measuring "ab" once and "abc" once takes 5 units. Measuring each of the repeated lines would
  // take 200,000.
  EXPECT_LE(TextCacheStats().MeasuredUnits, 10u);
}

TEST_F(LongText, MarksPiledOnOneBaseAreShapedInBoundedPieces) {
  SetBkMode(dc(), TRANSPARENT);
  const std::string accent = "\xCC\x81";  // U+0301
  // Each accent is two bytes but one UTF-16 unit, so a single base carries 65,536 marks. No
  // character boundary offers a place to cut, and the pieces have to be split among the marks.
  const std::string text = "a" + Repeat(accent, 64 << 10);
  // The marks sit on their base and add no width, even in pieces that hold no base letter.
  EXPECT_EQ(measure(text), width("a"));
  draw(text, kDrawRun);
  EXPECT_LE(TextCacheStats().LongestShaping, kMostShapedAtOnce);
  int ink = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < width("a"); ++x) ink += qGray(pixel(x, y)) < 128;
  EXPECT_GT(ink, 0);
}

}  // namespace
}  // namespace glimra
