// Tags as the document renderer draws them: across passes and lines, and a
// few reference pictures of representative markup.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "glimra/markup/RenderMarkup.h"
#include "glimra/platform/Bitmap.h"
#include "glimra/platform/Graphics.h"
#include "glimra/platform/SysUtils.h"
#include "support/Pictures.h"

namespace glimra::test {
namespace {

struct Rendered {
  QImage Picture;
  std::int32_t LineHeight = 0;
};

struct Options {
  std::int32_t Width = 160;
  std::int32_t Height = 40;
  bool BlinkOn = true;
  bool KeepColors = false;
};

// Draws markup on a white picture the way a panel is painted.
Rendered Render(std::string_view markup, const Options& options = {}) {
  TBitmap picture;
  picture.SetSize(options.Width, options.Height);
  TCanvas& canvas = picture.Canvas();
  canvas.Font().SetName("DejaVu Sans");
  canvas.Font().SetColor(clBlack);
  canvas.Brush().SetColor(clWhite);
  std::string anchor;
  std::string plain;
  std::int32_t extentX = 0;
  std::int32_t extentY = 0;
  RenderMarkup(canvas, markup, Rect(0, 0, options.Width, options.Height), nullptr, 0, 0, false,
               false, false, options.KeepColors, options.BlinkOn, 1.0, clBlue, anchor, plain,
               extentX, extentY);
  Rendered out;
  out.LineHeight = canvas.TextHeight("gh");
  out.Picture = picture.Image().copy();
  return out;
}

enum class Hue { White, Gray, Red, Blue, Other };

// Antialiased text blends its colour with the white ground, so a pixel is
// judged by which channel stands out.
Hue HueOf(QRgb c) {
  const int r = qRed(c);
  const int g = qGreen(c);
  const int b = qBlue(c);
  if (r == 255 && g == 255 && b == 255) return Hue::White;
  if (r - std::max(g, b) > 60) return Hue::Red;
  if (b - std::max(r, g) > 60) return Hue::Blue;
  if (std::max({r, g, b}) - std::min({r, g, b}) < 30) return Hue::Gray;
  return Hue::Other;
}

int Count(const QImage& picture, Hue hue, int fromX = 0) {
  int n = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = fromX; x < picture.width(); ++x) n += HueOf(picture.pixel(x, y)) == hue;
  }
  return n;
}

int NonWhite(const QImage& picture) {
  return picture.width() * picture.height() - Count(picture, Hue::White);
}

// The columns of row y that are black.
std::pair<int, int> BlackSpan(const QImage& picture, int y) {
  int first = -1;
  int last = -1;
  for (int x = 0; x < picture.width(); ++x) {
    if (picture.pixel(x, y) == 0xFF000000) {
      if (first < 0) first = x;
      last = x;
    }
  }
  return {first, last};
}

TEST(TagRendering, RuleStartsAtTheAlignedLineAndRunsToTheRightEdge) {
  struct Case {
    std::string_view Markup;
    std::pair<int, int> Span;
  };
  // Bounds 0..101 give the line the room 1..101.
  const Case cases[] = {
      {"<HR>", {1, 100}},
      {"<P align=\"center\"><HR>", {51, 100}},
      {"<P align=\"right\"><HR>", {-1, -1}},  // a line of zero width has no rule
  };
  for (const Case& c : cases) {
    const Rendered r = Render(c.Markup, {.Width = 101});
    // Just below the line: its bottom edge plus one.
    EXPECT_EQ(BlackSpan(r.Picture, r.LineHeight + 1), c.Span) << c.Markup;
    const int ruleLength = c.Span.first < 0 ? 0 : c.Span.second - c.Span.first + 1;
    EXPECT_EQ(NonWhite(r.Picture), ruleLength) << c.Markup << ": only the rule is drawn";
  }
}

TEST(TagRendering, RuleEndsItsLineSoTheNextTextStartsBelow) {
  const Rendered r = Render("<HR>x", {.Width = 101, .Height = 60});
  const QImage& p = r.Picture;
  EXPECT_EQ(NonWhite(p.copy(0, 0, p.width(), r.LineHeight + 1)), 0);
  EXPECT_EQ(NonWhite(p.copy(0, r.LineHeight + 1, p.width(), 1)), 100);
  EXPECT_GT(NonWhite(p.copy(0, r.LineHeight + 2, p.width(), p.height())), 0);
}

TEST(TagRendering, BodyColourPaintsOverTheLinesAboveIt) {
  const Rendered r = Render("text above<BR>more<BODY bgcolor=\"clred\">");
  for (int y = 0; y < r.Picture.height(); ++y) {
    for (int x = 0; x < r.Picture.width(); ++x) {
      ASSERT_EQ(r.Picture.pixel(x, y), qRgb(255, 0, 0)) << x << "," << y;
    }
  }
}

TEST(TagRendering, ClosingFontReturnsToTheBaseNotToTheOuterFont) {
  // After the inner close the outer red does not come back: the rest is
  // drawn in the base colour, black.
  const Rendered nested =
      Render("<FONT color=\"clred\"><FONT color=\"clblue\">bbb</FONT>ggggg</FONT>");
  EXPECT_GT(Count(nested.Picture, Hue::Blue), 0);
  EXPECT_GT(Count(nested.Picture, Hue::Gray), 0);
  EXPECT_EQ(Count(nested.Picture, Hue::Red), 0);

  const Rendered plain = Render("<FONT color=\"clblue\">bbb</FONT>ggggg");
  EXPECT_EQ(DifferingPixels(nested.Picture, plain.Picture), 0);
}

TEST(TagRendering, BlinkHidesTextInTheBrushColourInTheOffPhaseOnly) {
  const std::string_view markup = "a<BLINK>bbb</BLINK>c";
  // The same runs with the hidden one in white, and with nothing hidden.
  const QImage hidden = Render("a<FONT color=\"clwhite\">bbb<FONT color=\"clblack\">c").Picture;
  const QImage shown = Render("a<Q>bbb</Q>c").Picture;
  EXPECT_EQ(DifferingPixels(Render(markup, {.BlinkOn = false}).Picture, hidden), 0);
  EXPECT_EQ(DifferingPixels(Render(markup, {.BlinkOn = true}).Picture, shown), 0);
  // Hiding is not a colour change that KeepColors holds back.
  EXPECT_EQ(DifferingPixels(Render(markup, {.BlinkOn = false, .KeepColors = true}).Picture, hidden),
            0);
}

TEST(TagRendering, KeepColorsKeepsTheCanvasColoursButNotTheStyles) {
  const Options keep{.KeepColors = true};
  EXPECT_EQ(DifferingPixels(
                Render("<FONT color=\"clred\" bgcolor=\"clblue\">x</FONT><A>y</A>", keep).Picture,
                Render("x<U>y</U>").Picture),
            0);
}

TEST(TagRendering, BadFontSizeStopsTheRenderingWithTheConversionError) {
  try {
    Render("before <FONT size=\"huge\">after");
    ADD_FAILURE() << "no error";
  } catch (const EConvertError& error) {
    EXPECT_EQ(error.Message(), "'huge' is not a valid integer value");
  }
}

TEST(TagRendering, HugeNumbersInTheMarkupRenderWithoutExhaustingTheMachine) {
  // Sizes and indentations are stored as given; the platform bounds glyph
  // sizes and nothing is allocated in proportion to them.
  const std::string_view cases[] = {
      "<FONT size=\"2147483647\">x y<BR>z",
      "<FONT size=\"-2147483648\">x y",
      "<IND x=\"2147483647\">x<IND x=\"$7FFFFFFF\">y",
      "<FONT size=\"$7FFFFFFF\">x<HR>y<SUB>z</SUB>",
  };
  for (std::string_view markup : cases) EXPECT_NO_THROW(Render(markup)) << markup;
}

TEST(TagRendering, ReferencePictures) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"tags-styles", "<B>bold</B> <I>italic</I> <U>under</U> <S>strike</S> plain"},
      {"tags-fonts",
       "<FONT face=\"DejaVu Serif\" size=\"12\" color=\"clmaroon\">serif</FONT> "
       "<FONT bgcolor=\"#FFFF00\">marked</FONT> <A href=\"x\">link</A>"},
      {"tags-scripts", "H<SUB>2</SUB>O and x<SUP>2</SUP> <IND x=\"120\">ind"},
      {"tags-lines", "<P align=\"center\">centre<HR>next</P>last line"},
  };
  for (const auto& [name, markup] : cases) {
    EXPECT_TRUE(
        MatchesReference(Render(markup, {.Width = 200, .Height = 60}).Picture, std::string(name)));
  }
}

}  // namespace
}  // namespace glimra::test
