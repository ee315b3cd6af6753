// The tag vocabulary, one tag step at a time against a hand-built line.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "TagBitmaps.h"
#include "TagFixture.h"

namespace glimra::test {
namespace {

// The starting point for closing tags: one style must go and the other three must stay.
constexpr TFontStyles kAll{fsBold, fsItalic, fsUnderline, fsStrikeOut};

struct StyleCase {
  std::string_view Markup;
  TFontStyles Before;
  TFontStyles After;
};

class TagStyles : public TagStepTest {};

TEST_F(TagStyles, OpeningAndClosingTagsSwitchOneStyleEach) {
  const StyleCase cases[] = {
      {"<B>", {}, {fsBold}},
      {"<b>", {}, {fsBold}},
      {"<B >", {}, {}},  // a blank before ">" is not "<B>"
      {"<BR/>", {}, {}},
      {"<BIG>", {}, {}},
      {"</B>", kAll, {fsItalic, fsUnderline, fsStrikeOut}},
      {"</BODY>", kAll, {fsItalic, fsUnderline, fsStrikeOut}},
      {"</BIG>", kAll, {fsItalic, fsUnderline, fsStrikeOut}},
      {"<I>", {}, {fsItalic}},
      {"<i>", {}, {fsItalic}},
      {"<IX>", {}, {}},
      {"</I>", kAll, {fsBold, fsUnderline, fsStrikeOut}},
      {"</IMG>", kAll, {fsBold, fsUnderline, fsStrikeOut}},
      {"<U>", {}, {fsUnderline}},
      {"<UL>", {}, {fsUnderline}},  // any opening U tag underlines
      {"</U>", kAll, {fsBold, fsItalic, fsStrikeOut}},
      {"</UL>", kAll, {fsBold, fsItalic, fsStrikeOut}},
      {"<S>", {}, {fsStrikeOut}},
      {"<s>", {}, {fsStrikeOut}},
      {"<STRONG>", {}, {}},
      {"</S>", kAll, {fsBold, fsItalic, fsUnderline}},
      {"</STRONG>", kAll, {fsBold, fsItalic, fsUnderline}},
      {"</S", kAll, {fsBold, fsItalic, fsUnderline}},  // no fourth character
      {"</SUB>", kAll, kAll},
      {"<SUB>", {}, {}},
      {"<A>", {}, {fsUnderline}},
      {"<ADDRESS>", {}, {fsUnderline}},
      {"</A>", kAll, {fsBold, fsItalic, fsStrikeOut}},
      // No handler: the step leaves everything alone.
      {"<Q>", kAll, kAll},
      {"</H>", kAll, kAll},
      {"<", kAll, kAll},
      {"</", kAll, kAll},
      {"<>", kAll, kAll},
      {"< B>", {}, {}},
      {"</ B>", kAll, kAll},
  };
  for (const StyleCase& c : cases) {
    for (TPass pass : {Measure, Draw}) {
      // Set before each pass, so the draw pass cannot pass on what the measure pass left.
      Font().SetStyle(c.Before);
      Apply(c.Markup, pass);
      EXPECT_EQ(Font().Style(), c.After) << c.Markup << (pass == Measure ? " measure" : " draw");
      EXPECT_FALSE(line.StopLine) << c.Markup;
    }
  }
}

struct LineEndCase {
  std::string_view Markup;
  bool Ends;
  std::string_view PlainText;
};

class TagLineEnds : public TagStepTest {};

TEST_F(TagLineEnds, OnlyLineBreakRuleAndClosingParagraphEndTheLine) {
  // A line break must be exactly "<BR>" in either case, and it alone adds a carriage return to the
  // plain text. Opening H and closing P tags go by their first letter and work even without a ">".
  const LineEndCase cases[] = {
      {"<BR>", true, "\r"}, {"<br>", true, "\r"},       {"<bR>more", true, "\r"},
      {"<BR/>", false, ""}, {"<BR >", false, ""},       {"<BRX>", false, ""},
      {"<H>", true, ""},    {"<HR>", true, ""},         {"<HEAD>", true, ""},
      {"<h1 x>", true, ""}, {"<H", true, ""},           {"</P>", true, ""},
      {"</p>", true, ""},   {"</PARAGRAPH>", true, ""}, {"</P", true, ""},
      {"<P>", false, ""},   {"</BR>", false, ""},       {"</HR>", false, ""},
  };
  for (const LineEndCase& c : cases) {
    for (TPass pass : {Measure, Draw}) {
      // Flag and text are cleared by hand before each pass. The carriage return is added in both
      // passes, so without this the second would find two of them.
      line.StopLine = false;
      plainText.clear();
      Apply(c.Markup, pass);
      EXPECT_EQ(line.StopLine, c.Ends) << c.Markup;
      EXPECT_EQ(plainText, c.PlainText) << c.Markup;
    }
  }
}

TEST_F(TagLineEnds, ClosingParagraphKeepsTheAlignment) {
  // 1 is what align="right" sets; a close that went back to left would show as 0.
  values.LineAlignment = 1;
  Apply("</P>");
  EXPECT_EQ(values.LineAlignment, 1);
}

class TagScripts : public TagStepTest {};

TEST_F(TagScripts, SubAndSupSetTheirFlagAndAnyClosingSuClearsBoth) {
  Apply("<SUB>");
  EXPECT_TRUE(state.SubActive);
  EXPECT_FALSE(state.SupActive);
  Apply("<sup>");
  EXPECT_TRUE(state.SupActive);
  Apply("</su>");
  EXPECT_FALSE(state.SubActive);
  EXPECT_FALSE(state.SupActive);

  // Both are set by hand, so a tag that wrongly cleared either of them would be noticed.
  state.SubActive = state.SupActive = true;
  Apply("<SUBX>");  // neither "<SUB>" nor "<SUP>"
  Apply("</SX>");   // a closing S tag that only ends strike-out
  EXPECT_TRUE(state.SubActive);
  EXPECT_TRUE(state.SupActive);
  Apply("</SUP>");
  EXPECT_FALSE(state.SubActive);
  EXPECT_FALSE(state.SupActive);
}

class TagAnchors : public TagStepTest {};

TEST_F(TagAnchors, TheTargetIsTheFirstQuotedValueFromWhereHrefWouldEnd) {
  // The search for a quoted value starts at a fixed distance into the tag and does not look for
  // "href", so title="tip" yields "tip". In the last case the tag ends at the ">" inside the
  // quotes, which leaves the value without its closing quote, and the target is empty.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"<A href=\"http://x.org\">", "http://x.org"},
      {"<a HREF=\"mailto:me\">", "mailto:me"},
      {"<A href=x>", ""},            // unquoted: empty target
      {"<A title=\"tip\">", "tip"},  // no href: the next quoted value
      {"<A href=x name=\"n\">", "n"},
      {"<ADDRESS>", ""},
      {"<A href=\"x\"", ""},     // no ">": no attribute text
      {"<A href=\"a>b\">", ""},  // the value stops at the first ">"
  };
  for (const auto& [markup, target] : cases) {
    // Shows that a link without a target clears the old one instead of keeping it.
    state.AnchorHref = "stale";
    state.InAnchor = false;
    Apply(markup);
    EXPECT_EQ(state.AnchorHref, target) << markup;
    EXPECT_TRUE(state.InAnchor) << markup;
  }
}

TEST_F(TagAnchors, LinkColourAndItsRestoreFollowKeepColors) {
  // Three different colours tell the outcomes apart: red for the link, green for the base and navy
  // for the font before the link. The close must give green, not navy.
  state.LinkColor = clRed;
  state.BaseFont.SetColor(clGreen);
  Font().SetColor(clNavy);

  Apply("<A href=\"t\">");
  EXPECT_EQ(Font().Color(), clRed);
  Apply("</A>");
  EXPECT_EQ(Font().Color(), clGreen);
  EXPECT_FALSE(state.InAnchor);
  EXPECT_EQ(state.AnchorHref, "t");  // kept after the link closes

  // Now navy must survive both the opening and the closing tag, while underline and target still
  // change.
  state.KeepColors = true;
  Font().SetColor(clNavy);
  Apply("<A href=\"u\">");
  EXPECT_EQ(Font().Color(), clNavy);
  EXPECT_TRUE(Font().Style().Contains(fsUnderline));
  EXPECT_EQ(state.AnchorHref, "u");
  Apply("</A>");
  EXPECT_EQ(Font().Color(), clNavy);
  EXPECT_FALSE(Font().Style().Contains(fsUnderline));
}

class TagBlink : public TagStepTest {};

TEST_F(TagBlink, HiddenPhaseTakesTheBrushColourAndTheCloseRestoresTheBase) {
  struct Case {
    bool BlinkOn;
    bool KeepColors;
    TColor AfterOpen;
  };
  // In the off phase the text takes the brush's yellow and so vanishes against its ground; in the
  // on phase it stays navy.
  const Case cases[] = {
      {false, false, clYellow},
      {false, true, clYellow},  // hiding is no colour tag: KeepColors does not stop it
      {true, false, clNavy},
      {true, true, clNavy},
  };
  for (const Case& c : cases) {
    state.BlinkOn = c.BlinkOn;
    state.KeepColors = c.KeepColors;
    state.BaseFont.SetColor(clGreen);
    Canvas().Brush().SetColor(clYellow);
    Font().SetColor(clNavy);
    Apply("<BLINK>");
    EXPECT_EQ(Font().Color(), c.AfterOpen) << c.BlinkOn << c.KeepColors;
    // Unlike the closing FONT and A tags, this one restores the base colour even with KeepColors
    // on.
    Apply("</BLINK>");
    EXPECT_EQ(Font().Color(), clGreen) << c.BlinkOn << c.KeepColors;
  }
  // "</BL" alone is enough, and it leaves bold alone.
  Font().SetStyle({fsBold});
  Apply("</bl");
  EXPECT_TRUE(Font().Style().Contains(fsBold));
}

class TagIndent : public TagStepTest {};

TEST_F(TagIndent, MovesTheNextTextRightFromTheBoundsButNeverBack) {
  struct Case {
    std::string_view Markup;
    std::int32_t WidthBefore;
    std::int32_t WidthAfter;
    std::int32_t LeftAfter;  // WorkRect.Left
  };
  // Matches none of the positions the tags produce, so 7 afterwards means that the edge was not
  // moved.
  constexpr std::int32_t kLeft = 7;  // WorkRect.Left before the tag
  // The tag acts only if its number is greater than LineWidth. Then LineWidth becomes the number
  // and the left edge becomes Bounds.Left plus the number, so 20 gives 10 + 20 = 30. With
  // LineWidth at 20 or 30 already, both values stay.
  const Case cases[] = {
      {"<IND x=\"20\">", 0, 20, 10 + 20},
      {"<ind X=\"$10\">", 0, 16, 10 + 16},
      {"<IND x=\" +5\">", 0, 5, 10 + 5},
      {"<IND x=\"20\">", 30, 30, kLeft},  // already further right
      {"<IND x=\"20\">", 20, 20, kLeft},  // equal: nothing happens
      {"<IND x=\"-5\">", 0, 0, kLeft},
      {"<IND x=\"abc\">", 0, 0, kLeft},  // not a whole number: ignored
      {"<IND x=\"\">", 0, 0, kLeft},
      {"<IND x=20>", 0, 0, kLeft},       // unquoted reads as empty
      {"<IND \"20\">", 0, 20, 10 + 20},  // without "x" from the second character
      {"<IND x=\"20\"", 0, 0, kLeft},    // no ">"
  };
  for (const Case& c : cases) {
    state.Bounds = Rect(10, 0, 100, 40);
    values.LineWidth = c.WidthBefore;
    line.WorkRect.Left = kLeft;
    Apply(c.Markup);
    EXPECT_EQ(values.LineWidth, c.WidthAfter) << c.Markup;
    EXPECT_EQ(line.WorkRect.Left, c.LeftAfter) << c.Markup;
  }
}

TEST_F(TagIndent, HugeValuesWrapInsteadOfOverflowing) {
  state.Bounds = Rect(10, 0, 100, 40);
  Apply("<IND x=\"2147483647\">");
  EXPECT_EQ(values.LineWidth, std::numeric_limits<std::int32_t>::max());
  // 10 + 2147483647 is 2147483657; less 2^32 that is -2147483639, the minimum plus 9.
  EXPECT_EQ(line.WorkRect.Left, std::numeric_limits<std::int32_t>::min() + 9);
}

class TagImages : public TagStepTest {};

TEST_F(TagImages, ImgInAnyCaseGoesToTheImageBranch) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("img.bmp").toStdString();
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // Width and height differ, so a height stored as the width would be noticed.
  const std::vector<char> bytes = PatternBmp(7, 3);
  file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  // Closed before the tags run, so that the bytes are on disk when the image is loaded; the object
  // itself lives on to the end of the test.
  file.close();
  // Only an opening tag with the full "IMG" loads the picture and reports its width, 7. The other
  // two name the same good file and must leave 0.
  const std::pair<std::string, std::int32_t> cases[] = {
      {"<IMG src=\"file://" + path + "\">", 7},
      {"<img src=\"file://" + path + "\">", 7},
      {"<IM src=\"file://" + path + "\">", 0},
      {"</IMG src=\"file://" + path + "\">", 0},
  };
  for (const auto& [markup, width] : cases) {
    state.ImageWidth = 0;
    Apply(markup);
    EXPECT_EQ(state.ImageWidth, width) << markup;
  }
}

class TagAlignment : public TagStepTest {};

TEST_F(TagAlignment, TheLastMatchingWordWinsInTheOrderRightLeftCenter) {
  // The words are tested in a fixed order, each match replacing the one before, so their place in
  // the tag does not matter: "center right" sets 1 and then 2, and "left right" sets 1 and then 0.
  const std::pair<std::string_view, int> cases[] = {
      {"<P align=\"right\">", 1},
      {"<p ALIGN=RIGHT>", 1},
      {"<P align=\"left\">", 0},
      {"<P align=\"center\">", 2},
      {"<P right center>", 2},
      {"<P center right>", 2},
      {"<P left right>", 0},
      {"<PRE>", 9},               // none of the words: unchanged
      {"<P align=\"right\"", 9},  // no ">": unchanged
      {"<P>right", 9},            // words after the tag do not count
  };
  for (const auto& [markup, alignment] : cases) {
    // No tag sets 9, so finding it afterwards means that the alignment was left alone.
    values.LineAlignment = 9;
    Apply(markup);
    EXPECT_EQ(values.LineAlignment, alignment) << markup;
    EXPECT_FALSE(line.StopLine) << markup;
  }
}

}  // namespace
}  // namespace glimra::test
