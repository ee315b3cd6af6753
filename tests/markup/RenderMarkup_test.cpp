#include "glimra/markup/RenderMarkup.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "glimra/platform/TextCache.h"
#include "tests/markup/RenderFixture.h"
#include "tests/support/Pictures.h"

namespace glimra::test {
namespace {

class RenderMarkupTest : public RenderTest {
 protected:
  RenderMarkupTest() : RenderTest(200, 60) {}

  void ExpectEntryFont() {
    EXPECT_EQ(Font().Name(), "DejaVu Sans");
    EXPECT_EQ(Font().Size(), 9);
    EXPECT_EQ(Font().Color(), clBlack);
    EXPECT_TRUE(Font().Style().Empty());
  }
};

TEST_F(RenderMarkupTest, EmptyMarkupLaysOutNoLine) {
  anchorHit = "kept";
  plainText = "stale";
  SetBkMode(Canvas().Handle(), OPAQUE);
  const QImage before = Image();
  const TResult r = Render("", Rect(0, 0, 200, 60), HitTest, {5, 5});
  EXPECT_FALSE(r.Hit);
  EXPECT_EQ(r.ExtentX, 0);
  EXPECT_EQ(r.ExtentY, LineHeight());
  EXPECT_EQ(anchorHit, "kept");
  EXPECT_EQ(plainText, "");
  EXPECT_EQ(GetBkMode(Canvas().Handle()), TRANSPARENT);
  ExpectEntryFont();
  EXPECT_EQ(DifferingPixels(before, Image()), 0);
}

// Lines of height h in a room of 2h + 4: lines start at 0 and at h, and a
// third would end at 3h, past the bottom.
TEST_F(RenderMarkupTest, StopsBeforeALineThatWouldEndPastTheBottom) {
  const std::int32_t h = LineHeight();
  ASSERT_GT(h, 4);
  const TRect bounds = Rect(0, 0, 200, 2 * h + 4);
  TResult r = Render("a<BR>b<BR>c<BR>d", bounds);
  EXPECT_EQ(r.ExtentY, 2 * h);
  // Every cut run and every line break counts in each pass that meets it.
  EXPECT_EQ(plainText, "a\ra\rb\rb\r");
  const int lowest = LowestInk(Image(), 0, 200);
  EXPECT_GT(lowest, h);
  EXPECT_LT(lowest, 2 * h);

  r = Render("a<BR>b<BR>c<BR>d", bounds, MeasureOnly);
  EXPECT_EQ(r.ExtentY, 4 * h);
  EXPECT_EQ(plainText, "a\rb\rc\rd");
}

TEST_F(RenderMarkupTest, TheFirstLineIsDrawnEvenWhenTallerThanTheBounds) {
  const TResult r = Render("first line<BR>second", Rect(0, 0, 200, 3));
  EXPECT_EQ(r.ExtentY, LineHeight());
  EXPECT_GT(LowestInk(Image(), 0, 200), 3);  // nothing is clipped to the bounds
  EXPECT_EQ(plainText.find("second"), std::string::npos);
}

TEST_F(RenderMarkupTest, WrapsIntoLinesAndReportsTheWidestLine) {
  const std::int32_t room = Measure("alpha beta ") + 1;
  const TResult r = Render("alpha beta gamma", Rect(0, 0, 1 + room, 60), MeasureOnly);
  EXPECT_EQ(r.ExtentY, 2 * LineHeight());
  EXPECT_EQ(r.ExtentX, Measure("alpha beta ") - Canvas().TextWidth(" "));
}

TEST_F(RenderMarkupTest, MeasuringAndHitTestingNeitherPaintNorChangeAPixel) {
  const std::string markup =
      "<BODY bgcolor=\"clred\">x <FONT bgcolor=\"clyellow\" color=\"clblue\">text</FONT>"
      "<HR><A href=\"u\">link</A> <B>bold</B><BR>more &amp; more";
  const QImage before = Image();
  Render(markup, Rect(0, 0, 200, 60), MeasureOnly);
  EXPECT_FALSE(Canvas().Handle()->Painting()) << "measuring begins no painter";
  EXPECT_EQ(DifferingPixels(before, Image()), 0);
  Render(markup, Rect(0, 0, 200, 60), HitTest, {10, 5});
  EXPECT_FALSE(Canvas().Handle()->Painting()) << "hit-testing begins no painter";
  EXPECT_EQ(DifferingPixels(before, Image()), 0);
  // The same markup does draw.
  Render(markup, Rect(0, 0, 200, 60), Draw);
  EXPECT_GT(DifferingPixels(before, Image()), 0);
}

TEST_F(RenderMarkupTest, HitTestFindsLinksOnlyInsideTheirLineBand) {
  const std::string markup = "plain <A href=\"http://x\">link</A><BR><A href=\"two\">second</A>";
  const std::int32_t h = LineHeight();
  const std::int32_t link = 1 + Measure("plain ") + 3;
  struct TCase {
    TPoint At;
    bool Hit;
    std::string_view Anchor;
  };
  const TCase cases[] = {
      {{link, h / 2}, true, "http://x"},
      {{4, h / 2}, false, ""},  // ordinary text
      {{link, 0}, false, ""},   // the top edge of the line
      {{5, h}, false, ""},      // between the lines
      {{5, h + h / 2}, true, "two"},
  };
  for (const auto& c : cases) {
    anchorHit.clear();
    const TResult r = Render(markup, Rect(0, 0, 200, 60), HitTest, c.At);
    EXPECT_EQ(r.Hit, c.Hit) << c.At.x << "," << c.At.y;
    EXPECT_EQ(anchorHit, c.Anchor) << c.At.x << "," << c.At.y;
  }
  // Measure passes write AnchorHit, but only second passes give the result.
  anchorHit.clear();
  EXPECT_FALSE(Render(markup, Rect(0, 0, 200, 60), MeasureOnly, {link, h / 2}).Hit);
  EXPECT_EQ(anchorHit, "http://x");
}

// Each second pass starts with the link state as it stood before the line's
// measure pass, not as the measure pass left it.
TEST_F(RenderMarkupTest, TheSecondPassStartsWithTheLinkStateBeforeTheLine) {
  const std::int32_t h = LineHeight();
  EXPECT_FALSE(Render("plain <A href=\"h\">link", Rect(0, 0, 200, 60), HitTest, {4, h / 2}).Hit);

  const std::string markup = "<A href=\"first\">aaa<BR>bbb</A> <A href=\"second\">ccc";
  anchorHit.clear();
  EXPECT_TRUE(Render(markup, Rect(0, 0, 200, 60), HitTest, {4, h + h / 2}).Hit);
  EXPECT_EQ(anchorHit, "first");
}

TEST_F(RenderMarkupTest, ARightAlignedLastRunIsRefittedInTheHitTest) {
  // The closing link tag after the last run is not seen by the hit test of
  // the first line, so the second line reads as inside the link.
  const std::int32_t room = Measure("go ") + Measure("link") + 4;
  const std::string markup = "<P align=\"right\">go <A href=\"x\">link</A>next";
  const std::int32_t h = LineHeight();
  anchorHit.clear();
  const TPoint onNext = {1 + room - Measure("next") + 2, h + h / 2};
  const TResult r = Render(markup, Rect(0, 0, 1 + room, 60), HitTest, onNext);
  EXPECT_TRUE(r.Hit);
  EXPECT_EQ(anchorHit, "x");
}

// Alignment moves the whole line: the aligned picture equals the left-aligned
// one drawn from the computed left edge.
TEST_F(RenderMarkupTest, AlignsLinesByTheirMeasuredWidth) {
  const std::int32_t w = Measure("abc ") - Canvas().TextWidth(" ");
  struct TCase {
    std::string_view Tag;
    std::int32_t Right;
    std::int32_t Left;
  };
  const TCase cases[] = {
      {"<P align=\"right\">", 101, 101 - w},
      {"<P align=\"center\">", 1 + w + 40, 1 + 20},
      {"<P align=\"center\">", 1 + w + 41, 1 + 20},
      {"<P align=\"center\">", 1 + w + 11, 1 + 5},
  };
  for (const auto& c : cases) {
    Canvas().FillRect(Rect(0, 0, 200, 60));
    Render(std::string(c.Tag) + "abc ", Rect(0, 0, c.Right, 60));
    const QImage aligned = Image();
    Canvas().FillRect(Rect(0, 0, 200, 60));
    Render("abc ", Rect(c.Left - 1, 0, c.Right, 60));
    EXPECT_EQ(DifferingPixels(aligned, Image()), 0) << c.Tag << c.Right;
  }
}

TEST_F(RenderMarkupTest, SubscriptTextIsSetLowerByItsExtra) {
  const std::int32_t sub = Canvas().TextHeight("2") / 4;
  ASSERT_GT(sub, 0);
  Render("H<SUB>2</SUB>O", Rect(0, 0, 200, 60));
  const QImage image = Image();
  const int h0 = 1;
  const int h1 = 1 + Measure("H");
  const int two1 = h1 + Measure("2");
  EXPECT_EQ(LowestInk(image, h1, two1), LowestInk(image, h0, h1) + sub);

  // A line that ends inside a subscript sets the text before it lower too.
  Canvas().FillRect(Rect(0, 0, 200, 60));
  Render("H<SUB>2", Rect(0, 0, 200, 60));
  EXPECT_EQ(LowestInk(Image(), h0, h1), LowestInk(image, h0, h1) + sub);
}

// Each kind of pass starts a line with the font its previous line ended in.
TEST_F(RenderMarkupTest, FontsCarryFromLineToLineAndTheEntryFontReturns) {
  TBitmap other;
  other.SetSize(10, 10);
  TFont& big = other.Canvas().Font();
  big.Assign(&Font());
  big.SetName("DejaVu Serif");
  big.SetSize(14);
  big.SetStyle({fsBold, fsItalic});
  const std::int32_t h = other.Canvas().TextHeight("gh");
  ASSERT_GT(h, LineHeight());

  const std::string markup = "<B><I><FONT face=\"DejaVu Serif\" size=\"14\">big<BR>still big";
  EXPECT_EQ(Render(markup, Rect(0, 0, 200, 60), MeasureOnly).ExtentY, 2 * h);
  ExpectEntryFont();
  EXPECT_EQ(Render(markup, Rect(0, 0, 200, 60), Draw).ExtentY, 2 * h);
  ExpectEntryFont();
}

TEST_F(RenderMarkupTest, AnErrorLeavesTheCanvasFontAndTheOutputsSoFar) {
  anchorHit = "kept";
  std::int32_t extentX = -1;
  std::int32_t extentY = -1;
  EXPECT_ANY_THROW(RenderMarkup(Canvas(), "<B>one<BR>two <FONT size=\"zz\">", Rect(0, 0, 200, 60),
                                nullptr, 0, 0, false, false, false, false, true, 1.0, clBlue,
                                anchorHit, plainText, extentX, extentY));
  EXPECT_TRUE(Font().Style().Contains(fsBold));
  EXPECT_EQ(anchorHit, "kept");
  EXPECT_EQ(plainText, "one\rone\rtwo ");
  EXPECT_EQ(extentY, LineHeight());
  EXPECT_GT(extentX, 0);
}

// Bounds and points at the ends of the 32-bit range wrap like device
// coordinates; nothing overflows.
TEST_F(RenderMarkupTest, ExtremeCoordinatesWrapInsteadOfOverflowing) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  const std::string markup =
      "<P align=\"center\">wide words <IND x=\"2147483647\">here <SUB>2</SUB><BR>"
      "<P align=\"right\"><A href=\"x\">link</A> more words";
  const TRect bounds[] = {Rect(kMax - 5, kMax - 5, kMax, kMax), Rect(kMin, kMin, kMax, kMax),
                          Rect(kMin, kMin, kMin + 3, kMin + 3), Rect(0, 0, kMin, 20)};
  for (const TRect& b : bounds) {
    for (const TMode mode : {MeasureOnly, HitTest, Draw}) {
      EXPECT_NO_THROW(Render(markup, b, mode, {kMin, kMax}));
      EXPECT_NO_THROW(Render(markup, b, mode, {kMax, kMin}));
    }
  }
}

TEST_F(RenderMarkupTest, DrawsWrappedTextWithEntitiesAndStyles) {
  Render(
      "Status: <B>ready</B> &amp; <I>waiting</I> for <A href=\"x\">the next</A> "
      "&lt;job&gt; in <FONT color=\"clred\">queue</FONT> H<SUB>2</SUB>O x<SUP>2</SUP>",
      Rect(0, 0, 200, 60));
  EXPECT_TRUE(MatchesReference(Image(), "markup-wrapped"));
}

TEST_F(RenderMarkupTest, DrawsAlignedParagraphs) {
  Render(
      "<P align=\"center\">centred words here</P><P align=\"right\">to the right</P>"
      "<P align=\"left\"><FONT bgcolor=\"clyellow\">marked</FONT> left",
      Rect(0, 0, 200, 60));
  EXPECT_TRUE(MatchesReference(Image(), "markup-aligned"));
}

TEST_F(RenderMarkupTest, DrawsALongTextUpToTheStopRule) {
  std::string markup;
  for (int i = 0; i < 40; ++i) markup += "word" + std::to_string(i) + " ";
  Render(markup, Rect(0, 0, 200, 60));
  EXPECT_TRUE(MatchesReference(Image(), "markup-stop-rule"));
}

// --- hostile text: long words, many faces, widths past the 32-bit range ---

// Drawing a word costs one measure of it and the shaping of what shows.
TEST_F(RenderMarkupTest, DrawingALongWordCostsInProportionToItsLength) {
  std::vector<TTextCacheStats> work;
  std::vector<std::int32_t> widths;
  for (const std::size_t length : {std::size_t{64} << 10, std::size_t{256} << 10}) {
    ClearTextCaches();
    const TResult r = Render(std::string(length, 'a'), Rect(0, 0, 200, 60));
    work.push_back(TextCacheStats());
    widths.push_back(r.ExtentX);
    EXPECT_LE(work.back().MeasuredUnits, length + 4096) << length;
    EXPECT_LE(work.back().LongestShaping, 1024u) << length;
  }
  EXPECT_EQ(widths[1], 4 * widths[0]);
  EXPECT_EQ(work[0].ShapedUnits, work[1].ShapedUnits);
}

// Widths add up in 32 bits as every coordinate does: a word has its true
// width, and a line pushed past the largest width wraps to one that is not
// wider than no line at all.
TEST_F(RenderMarkupTest, TheWidestLineIsTheTrueWidthUntilItWraps) {
  Font().SetHeight(-1024);
  const std::string word(40 << 10, 'W');
  const std::int32_t quarter =
      Render(word.substr(0, 10 << 10), Rect(0, 0, 200, 60), MeasureOnly).ExtentX;
  EXPECT_GT(Render(word, Rect(0, 0, 200, 60), MeasureOnly).ExtentX, 1 << 25);
  EXPECT_EQ(Render(word, Rect(0, 0, 200, 60), MeasureOnly).ExtentX, 4 * quarter);

  Font().SetHeight(-12);
  const std::pair<std::string, std::int32_t> cases[] = {
      {"<IND x=\"2147483647\">", 2147483647},
      {"<IND x=\"2147483647\"> ", 2147483647},
      {"<IND x=\"2147483647\">x", 0},
      {"wide<BR><IND x=\"2147483647\">x", Measure("wide")},
  };
  for (const auto& [markup, extent] : cases)
    EXPECT_EQ(Render(markup, Rect(0, 0, 200, 60), MeasureOnly).ExtentX, extent) << markup;
}

TEST_F(RenderMarkupTest, ManyFacesCostTheLookupsOfSixteen) {
  std::string markup;
  for (int i = 0; i < 200; ++i)
    markup += "<FONT face=\"no face " + std::to_string(i) + "\">x</FONT>";
  ClearTextCaches();
  Render(markup, Rect(0, 0, 200, 60), MeasureOnly);
  // The entry font, its faces in the tags, and those a close returns to.
  EXPECT_LE(TextCacheStats().Fonts, 18u);
}

}  // namespace
}  // namespace glimra::test
