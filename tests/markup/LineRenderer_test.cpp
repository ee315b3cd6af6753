/*
 * Checks how one line at a time is cut from the front of a markup string. RenderMarkupLine
 * shortens the view it is given, hands back the part it consumed and reports width, height,
 * offsets and hits; font, anchor and script state live on in the render state for the next call.
 * The fixture's Layout wraps one such call, and expected widths are built from separately measured
 * runs. AlignedLeft, which places a finished line in its room, is tested by itself at the end.
 */
#include "glimra/markup/LineRenderer.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <numeric>
#include <string>
#include <vector>

#include "glimra/markup/RenderState.h"
#include "glimra/platform/ImageList.h"
#include "tests/markup/RenderFixture.h"

namespace glimra::test {
namespace {

class LineRendererTest : public RenderTest {
 protected:
  // The state is given the fixture's strings and extent, so the tests read anchorHit, plainText
  // and extentX directly after a call.
  LineRendererTest() : RenderTest(300, 40), state(anchorHit, plainText, extentX) {
    state.Bounds = Rect(0, 0, 300, 40);
    state.BaseFont.Assign(&Font());
    state.BaseBrushColor = clWhite;
  }

  struct TLine {
    std::string Consumed;
    std::string Remaining;
    TLineValues Values;
  };

  // One call on its own copy of markup, in an area of the given room.
  TLine Layout(std::string_view markup, std::int32_t room = 290, bool measure = true,
               TPoint hit = {-100, -100}) {
    // Both views point into buffer, which the next call overwrites, so the results are returned as
    // strings of their own. The state and values are not reset between calls. The area begins at x
    // 1, so a hit position has to add 1 to an offset within the line.
    buffer = std::string(markup);
    std::string_view rest = buffer;
    std::string_view consumed;
    RenderMarkupLine(Canvas(), rest, Rect(1, 0, 1 + room, 40), measure, values.LineWidth,
                     values.LineHeight, values.SubExtra, values.SupExtra, values.ValignOffset,
                     values.LineAlignment, hit.x, hit.y, values.LineHit, consumed, state);
    return {std::string(consumed), std::string(rest), values};
  }

  // Measures run by run because the renderer adds up the widths of separate runs, which need not
  // equal the width of the joined text.
  std::int32_t Sum(std::initializer_list<std::string_view> runs) {
    return std::accumulate(
        runs.begin(), runs.end(), 0,
        [this](std::int32_t sum, std::string_view run) { return sum + Measure(run); });
  }

  std::string buffer;
  std::int32_t extentX = 0;
  TRenderState state;
  TLineValues values;
};

TEST_F(LineRendererTest, EmptyMarkupTakesNothing) {
  // Stale results from an earlier line must be cleared even when there is nothing to lay out,
  // while the height is still that of a text line.
  values.LineHit = true;
  values.LineWidth = 7;
  const TLine line = Layout("");
  EXPECT_EQ(line.Consumed, "");
  EXPECT_EQ(line.Values.LineWidth, 0);
  EXPECT_EQ(line.Values.LineHeight, LineHeight());
  EXPECT_FALSE(line.Values.LineHit);
}

TEST_F(LineRendererTest, LineWidthSumsTheRunsWithoutTheTrailingSpace) {
  TLine line = Layout("one two three");
  EXPECT_EQ(line.Consumed, "one two three");
  EXPECT_EQ(line.Values.LineWidth, Sum({"one ", "two ", "three"}));
  // The extent leaves out the trailing space just as the line width does; spaces between words
  // count in full.
  EXPECT_EQ(extentX, line.Values.LineWidth);

  line = Layout("one two ");
  EXPECT_EQ(line.Values.LineWidth, Sum({"one ", "two "}) - Canvas().TextWidth(" "));
  EXPECT_EQ(line.Remaining, "");
}

// Where a line may break shows how the markup is cut into runs: the room
// holds exactly the listed runs plus one pixel.
TEST_F(LineRendererTest, BreaksOnlyBetweenRuns) {
  struct TCase {
    std::string_view Markup;
    std::initializer_list<std::string_view> Fitting;
    std::string_view Consumed;
    std::string_view Remaining;
  };
  // The extra pixel is needed because a run must end before the edge. For the first case the room
  // is "one " plus "two " plus 1, so "two " still fits and "three" does not. A second space is a
  // run of its own, decoded brackets do not act as tags, and a tag in front of the run that moves
  // on is consumed by the line that ends.
  const TCase cases[] = {
      {"one two three", {"one ", "two "}, "one two ", "three"},
      {"a  b", {"a ", " "}, "a  ", "b"},
      {"abcdef<B>i", {"abcdef"}, "abcdef<B>", "i"},
      {"&lt;B&gt; x", {"<B> "}, "&lt;B&gt; ", "x"},
      {"abcdef&amp;x y", {"abcdef&x "}, "abcdef&amp;x ", "y"},
      // UTF-8 characters never split: runs end at ASCII spaces and tags.
      {"Gr\xC3\xBC\xC3\x9F"
       "e \xE2\x80\x93",
       {"Gr\xC3\xBC\xC3\x9F"
        "e "},
       "Gr\xC3\xBC\xC3\x9F"
       "e ",
       "\xE2\x80\x93"},
      {"\xC3\xA9\xC3\xA9<B>\xC3\xA9", {"\xC3\xA9\xC3\xA9"}, "\xC3\xA9\xC3\xA9<B>", "\xC3\xA9"},
  };
  for (const auto& c : cases) {
    const TLine line = Layout(c.Markup, Sum(c.Fitting) + 1);
    EXPECT_EQ(line.Consumed, c.Consumed) << c.Markup;
    EXPECT_EQ(line.Remaining, c.Remaining) << c.Markup;
  }
}

TEST_F(LineRendererTest, MeasuresUtf8RunsByTheirCharacters) {
  const QFontMetrics metrics(Font().ToQFont());
  const TLine line = Layout(
      "Gr\xC3\xBC\xC3\x9F"
      "e &lt;\xE2\x80\x93&gt;");
  // The space splits the text into two runs, so two advances are added. Counting bytes would give
  // too much, as the umlaut and the sharp s take two bytes each and the dash three.
  EXPECT_EQ(line.Values.LineWidth, metrics.horizontalAdvance(QString::fromUtf16(u"Grüße ")) +
                                       metrics.horizontalAdvance(QString::fromUtf16(u"<–>")));
  EXPECT_EQ(plainText,
            "Gr\xC3\xBC\xC3\x9F"
            "e <\xE2\x80\x93>");
}

TEST_F(LineRendererTest, TagsEndLinesAndUnclosedTagsDropTheRest) {
  struct TCase {
    std::string_view Markup;
    std::string_view Consumed;
    std::string_view Remaining;
    std::string_view Plain;
  };
  // Only the exact break tag ends a line; with a slash or a space inside it is consumed without
  // effect. A break adds a carriage return to the plain text, whereas a rule or a closing
  // paragraph adds nothing. An unclosed tag empties the rest but does not appear in the consumed
  // part.
  const TCase cases[] = {
      {"a<BR>b", "a<BR>", "b", "a\r"},
      {"a<br>b", "a<br>", "b", "a\r"},
      {"a<BR/>b", "a<BR/>b", "", "ab"},
      {"a<BR >b", "a<BR >b", "", "ab"},
      {"<P>a</P>b", "<P>a</P>", "b", "a"},
      {"a<HR>b", "a<HR>", "b", "a"},
      {"a < b > c", "a < b > c", "", "a  c"},
      {"word<B no end", "word", "", "word"},
      {"<", "", "", ""},
      {"x<>y", "x<>y", "", "xy"},
  };
  for (const auto& c : cases) {
    // Plain text grows from call to call, so each case has to start with an empty string.
    plainText.clear();
    const TLine line = Layout(c.Markup);
    EXPECT_EQ(line.Consumed, c.Consumed) << c.Markup;
    EXPECT_EQ(line.Remaining, c.Remaining) << c.Markup;
    EXPECT_EQ(plainText, c.Plain) << c.Markup;
  }
}

TEST_F(LineRendererTest, FitsARunOnlyWhenItEndsBeforeTheRoom) {
  const std::int32_t first = Measure("ab ");
  const std::int32_t second = Measure("cd");
  // Ending exactly on the room's edge moves the run to the next line.
  TLine line = Layout("ab cd", first + second);
  EXPECT_EQ(line.Consumed, "ab ");
  EXPECT_EQ(line.Values.LineWidth, first - Canvas().TextWidth(" "));
  EXPECT_TRUE(Layout("ab cd", first + second + 1).Remaining.empty());

  // The first run of a line is placed, however narrow the room.
  line = Layout("abcdef g", Measure("abcdef ") - 1);
  EXPECT_EQ(line.Consumed, "abcdef ");
  EXPECT_EQ(line.Remaining, "g");

  // A run at least as wide as the room stays behind the others and sticks out.
  const std::string longWord = "Pneumonoultramicroscopic";
  line = Layout("ab " + longWord + " z", Measure(longWord));
  EXPECT_EQ(line.Consumed, "ab " + longWord + " ");
  EXPECT_EQ(line.Values.LineWidth, Sum({"ab ", longWord}));
}

TEST_F(LineRendererTest, ARunThatDoesNotFitStillRaisesTheLine) {
  const std::int32_t normal = LineHeight();
  const TLine line = Layout("abcdefghij <FONT size=\"24\">Big", Measure("abcdefghij ") + 10);
  EXPECT_EQ(line.Consumed, "abcdefghij <FONT size=\"24\">");
  EXPECT_EQ(line.Remaining, "Big");
  // The size tag has been applied by the time its run turns out not to fit, and the font stays on
  // the canvas after the call, so this measures with the large one.
  EXPECT_EQ(line.Values.LineHeight, Canvas().TextHeight("Big"));
  EXPECT_GT(line.Values.LineHeight, normal);
}

// Drawing ignores the room: all three words are placed although only 5 pixels are given, and the
// width stays 0, since only measuring adds it up.
TEST_F(LineRendererTest, DrawModePlacesEveryReplayedRun) {
  const TLine line = Layout("one two three", 5, false);
  EXPECT_EQ(line.Consumed, "one two three");
  EXPECT_EQ(line.Values.LineWidth, 0);
}

// HitX - Area.Left must lie strictly inside (X0, X1) and HitY strictly inside
// the run's measured band, external leading included.
TEST_F(LineRendererTest, HitTestIsStrictOnEveryEdge) {
  const std::string markup = "ab <A href=\"go\">link</A> x";
  const std::int32_t x0 = Measure("ab ");
  const std::int32_t x1 = x0 + Measure("link");
  const std::int32_t bottom = MeasuredHeight("link");
  struct TCase {
    std::int32_t X;
    std::int32_t Y;
    bool Hit;
  };
  const TCase cases[] = {
      {x0, 5, false},     {x0 + 1, 5, true},  {x1 - 1, 5, true},          {x1, 5, false},
      {x0 + 2, 0, false}, {x0 + 2, 1, true},  {x0 + 2, bottom - 1, true}, {x0 + 2, bottom, false},
      {x0 - 2, 5, false}, {x1 + 4, 5, false},
  };
  for (const auto& c : cases) {
    // The marker shows that a miss leaves the earlier anchor in place and does not clear it.
    anchorHit = "before";
    const TLine line = Layout(markup, 290, true, {1 + c.X, c.Y});
    EXPECT_EQ(line.Values.LineHit, c.Hit) << c.X << "," << c.Y;
    EXPECT_EQ(anchorHit, c.Hit ? "go" : "before") << c.X << "," << c.Y;
  }
  // Drawing never hit-tests.
  EXPECT_FALSE(Layout(markup, 290, false, {1 + x0 + 2, 5}).Values.LineHit);
}

// A run that goes to the next line is tested where it would have stood.
TEST_F(LineRendererTest, HitTestsARunThatDoesNotFit) {
  // The point lies 2 pixels beyond the right edge, and as the link would start 4 pixels before
  // that edge, it is 6 pixels into the link.
  const std::int32_t room = Measure("abcdefghij ") + 4;
  const TLine line = Layout("abcdefghij <A href=\"h\">link</A>", room, true, {1 + room + 2, 5});
  EXPECT_EQ(line.Remaining, "link</A>");
  EXPECT_TRUE(line.Values.LineHit);
  EXPECT_EQ(anchorHit, "h");
}

TEST_F(LineRendererTest, EveryMeasureCallTakesSomething) {
  const std::string_view markups[] = {
      "a  b   c",
      "<<<>>>",
      "<",
      "</",
      "< ",
      "&&& &amp; <B",
      "xxxxxxxxxxxxxxxxxxxxxxxx y",
      "<BR><BR><P></P><HR>",
      " ",
      "a<B>b<I>c</I></B>d e f g",
  };
  for (const auto markup : markups) {
    buffer = std::string(markup);
    std::string_view rest = buffer;
    for (int calls = 0; !rest.empty(); ++calls) {
      // Were a call to consume nothing, a caller looping until the markup is empty would never
      // finish; the limit stops such a loop here. The room is only 3 pixels, so nearly every run
      // is too wide.
      ASSERT_LT(calls, 64) << markup;
      const std::size_t before = rest.size();
      std::string_view consumed;
      RenderMarkupLine(Canvas(), rest, Rect(1, 0, 4, 40), true, values.LineWidth, values.LineHeight,
                       values.SubExtra, values.SupExtra, values.ValignOffset, values.LineAlignment,
                       0, 0, values.LineHit, consumed, state);
      ASSERT_LT(rest.size(), before) << markup;
    }
  }
}

TEST_F(LineRendererTest, SubscriptNeedsAQuarterOfItsHeightBelowTheLine) {
  const TLine line = Layout("H<SUB>2</SUB>O");
  EXPECT_EQ(line.Values.SubExtra, Canvas().TextHeight("2") / 4);
  EXPECT_EQ(line.Values.SupExtra, 0);
  EXPECT_FALSE(state.SubActive);

  // The values carry over from the first layout, so the offset is set to 0 to make sure the next
  // check sees a new result.
  values.SupExtra = 0;
  Layout("x<SUP>2");
  EXPECT_EQ(values.SupExtra, Canvas().TextHeight("2") / 4);
  // The tag was never closed, so the superscript remains active for the next line.
  EXPECT_TRUE(state.SupActive);
}

TEST_F(LineRendererTest, AnErrorInATagLeavesTheRestOfTheMarkup) {
  buffer = "ab <FONT size=\"zz\">cd";
  std::string_view rest = buffer;
  std::string_view consumed;
  EXPECT_ANY_THROW(RenderMarkupLine(Canvas(), rest, Rect(1, 0, 290, 40), true, values.LineWidth,
                                    values.LineHeight, values.SubExtra, values.SupExtra,
                                    values.ValignOffset, values.LineAlignment, 0, 0, values.LineHit,
                                    consumed, state));
  // The view has moved past the text already placed and stops in front of the failing tag, not
  // behind it.
  EXPECT_EQ(rest, "<FONT size=\"zz\">cd");
  // The trailing space is still counted, because it is taken off only when a line is finished, and
  // the error comes before that.
  EXPECT_EQ(values.LineWidth, Measure("ab "));
}

// An image that does not fit ends the line and keeps its tag for the next.
TEST_F(LineRendererTest, ADeferredImageStaysAtTheFrontOfTheMarkup) {
  TImageList images(nullptr);
  images.SetWidth(20);
  images.SetHeight(10);
  TBitmap cell;
  cell.SetSize(20, 10);
  images.Add(cell, nullptr);
  state.Images = &images;

  const std::string markup = "ab <IMG src=\"idx:0\">cd";
  // The picture is 20 wide and only 10 pixels are left after the text, so it cannot be placed.
  TLine line = Layout(markup, Measure("ab ") + 10);
  EXPECT_EQ(line.Consumed, "ab ");
  EXPECT_EQ(line.Remaining, "<IMG src=\"idx:0\">cd");
  EXPECT_EQ(line.Values.LineWidth, Measure("ab ") - Canvas().TextWidth(" "));

  // On a fresh line with the full room the same tag is consumed, together with the text after it.
  line = Layout(line.Remaining);
  EXPECT_EQ(line.Consumed, "<IMG src=\"idx:0\">cd");
}

TEST(AlignedLeft, OffsetsTheLineInsideItsRoom) {
  const TRect line = Rect(1, 0, 101, 20);
  struct TCase {
    std::uint8_t Alignment;
    std::int32_t Width;
    std::int32_t Left;
  };
  // The room is 100 wide and starts at 1. Alignment 1 puts the line at the right, 1 + 100 - 40 =
  // 61, and 2 centres it, 1 + 60 / 2 = 31; other values keep it at the left. Lines that are too
  // wide stick out, and halves round down: for width 121, -21 / 2 becomes -11, which gives -10.
  const TCase cases[] = {
      {0, 40, 1},  {0, 120, 1},  {1, 40, 61},   {1, 120, -19}, {2, 40, 31},
      {2, 41, 30}, {2, 120, -9}, {2, 121, -10}, {2, 100, 1},   {7, 40, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AlignedLeft(line, c.Alignment, c.Width), c.Left)
        << int(c.Alignment) << " " << c.Width;
  }
}

}  // namespace
}  // namespace glimra::test
