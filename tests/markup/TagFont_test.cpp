// FONT and its closing tag: face, size, colours, and the fixed base values a
// close returns to.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "TagFixture.h"
#include "glimra/markup/TextHelpers.h"
#include "glimra/platform/SysUtils.h"

namespace glimra::test {
namespace {

// Starts the canvas font and brush equal to the base values. A test then changes the canvas and
// can tell a restored value, such as green or 9 points, from one that a tag left behind.
class TagFont : public TagStepTest {
 protected:
  TagFont() {
    state.BaseFont.SetName("Base Face");
    state.BaseFont.SetSize(9);
    state.BaseFont.SetColor(clGreen);
    Font().Assign(&state.BaseFont);
    Canvas().Brush().SetColor(clWhite);
    state.BaseBrushColor = clWhite;
  }
};

TEST_F(TagFont, FaceIsSetInEveryPassCutToWindowsLimitAndEmptyLeavesIt) {
  // Forty bytes are over the limit, so the expected name is the first 31 of them.
  const std::string longFace(40, 'f');
  const std::string longTag = "<FONT face=\"" + longFace + "\">";
  // The 31st byte begins a character of two; the cut keeps it out whole.
  const std::string wideTag = "<FONT face=\"" + std::string(30, 'f') + "\xC3\xA9x\">";
  const std::pair<std::string_view, std::string> cases[] = {
      {"<FONT face=\"Serif\">", "Serif"},
      {"<font FACE=\"Mono Face\">", "Mono Face"},
      {longTag, std::string(31, 'f')},
      {wideTag, std::string(30, 'f')},
      {"<FONT face=\"\">", "Base Face"},
      {"<FONT face=Serif>", "Base Face"},     // unquoted reads as empty
      {"<FORM face=\"Form\">", "Form"},       // any F tag is read for font attributes
      {"<FONT face=\"Serif\"", "Base Face"},  // no ">": no effect at all
  };
  for (const auto& [markup, face] : cases) {
    for (TPass pass : {Measure, Draw}) {
      // Neither the pass nor KeepColors may influence the face, so all four combinations must give
      // the same name.
      for (bool keep : {false, true}) {
        state.KeepColors = keep;
        // Set again each round, because a tag without effect is recognised by this name still
        // being there.
        Font().SetName("Base Face");
        Apply(markup, pass);
        EXPECT_EQ(Font().Name(), face) << markup;
      }
    }
  }
}

// Every face a text names costs a lookup in the font system, one that
// searches every installed font for a face it does not have.
TEST_F(TagFont, OneTextNamesAtMostSixteenFacesAndKeepsUsingThoseItNamed) {
  // Sixteen different names use up the allowance; every one of them must still take effect.
  for (int i = 0; i < 16; ++i) {
    const std::string face = "Face " + std::to_string(i);
    Apply("<FONT face=\"" + face + "\">", Measure);
    ASSERT_EQ(Font().Name(), face);
  }
  // The seventeenth new name is ignored, and the font stays with the sixteenth, "Face 15".
  Apply("<FONT face=\"Another Face\">", Measure);
  EXPECT_EQ(Font().Name(), "Face 15");
  // A known name is still accepted once the limit is reached. It is matched without regard to case
  // but set in the spelling of the current tag.
  Apply("<FONT face=\"FACE 3\">", Draw);  // named before, in other capitals
  EXPECT_EQ(Font().Name(), "FACE 3");
}

TEST_F(TagFont, ColorIsReadOnlyFromTheBlankPrefixedKey) {
  struct Case {
    std::string_view Markup;
    TColor Expected;
  };
  // The font starts navy, so clNavy as the expected colour means that the tag left it alone. The
  // last case takes its expectation from ColorFromHex: it checks that the whole value is read as a
  // hex colour, not which colour results.
  const Case cases[] = {
      {"<FONT color=\"clRed\">", clRed},
      {"<FONT color=\"#0000FF\">", clBlue},
      {"<FONT color=\"CLRED\">", clNavy},   // no lower-case "cl": unchanged
      {"<FONT color=\"clrde\">", clBlack},  // misspelt name: black
      {"<FONT color=\"red\">", clNavy},
      {"<FONT bgcolor=\"clred\">", clNavy},  // bgcolor alone is no font colour
      {"<FONT bgcolor=\"clred\" color=\"clblue\">", clBlue},
      {"<FONT color=\"clred#00FF00\">", ColorFromHex("clred#00FF00")},
  };
  for (const Case& c : cases) {
    for (TPass pass : {Measure, Draw}) {
      state.KeepColors = false;
      Font().SetColor(clNavy);
      Apply(c.Markup, pass);
      EXPECT_EQ(Font().Color(), c.Expected) << c.Markup;

      // The same tag once more: with KeepColors on, not even a valid colour may replace navy.
      state.KeepColors = true;
      Font().SetColor(clNavy);
      Apply(c.Markup, pass);
      EXPECT_EQ(Font().Color(), clNavy) << c.Markup << " with KeepColors";
    }
  }
}

TEST_F(TagFont, BgcolorActsInTheDrawPassOnlyAndRemembersThePreviousBrush) {
  Canvas().Brush().SetColor(clYellow);
  Apply("<FONT bgcolor=\"clred\">", Measure);
  EXPECT_EQ(Canvas().Brush().Color(), clYellow);
  EXPECT_EQ(state.BaseBrushColor, clWhite);

  // Drawing first saves the brush it replaces, so yellow moves to BaseBrushColor and red goes on
  // the canvas.
  Apply("<FONT bgcolor=\"clred\">", Draw);
  EXPECT_EQ(Canvas().Brush().Color(), clRed);
  EXPECT_EQ(state.BaseBrushColor, clYellow);

  // KeepColors must stop both steps. If only the brush were held back, the saved yellow would be
  // overwritten with red.
  state.KeepColors = true;
  Apply("<FONT bgcolor=\"clblue\">", Draw);
  EXPECT_EQ(Canvas().Brush().Color(), clRed);
  EXPECT_EQ(state.BaseBrushColor, clYellow);
}

// Only one earlier brush is remembered. Red saves white, then blue saves red over it, so the first
// close gives red; the second finds the same red again, and white is lost.
TEST_F(TagFont, NestedBgcolorsRestoreTheBrushBeforeTheInnermostOnEachClose) {
  Apply("<FONT bgcolor=\"clred\">", Draw);
  Apply("<FONT bgcolor=\"clblue\">", Draw);
  Apply("</FONT>", Draw);
  EXPECT_EQ(Canvas().Brush().Color(), clRed);
  Apply("</FONT>", Draw);
  EXPECT_EQ(Canvas().Brush().Color(), clRed);  // nothing is stacked
}

TEST_F(TagFont, SizeIsAWholeNumberInPoints) {
  // A leading blank and a plus sign are accepted, and "$" marks hexadecimal, so "$10" is 16.
  const std::pair<std::string_view, std::int32_t> cases[] = {
      {"<FONT size=\"14\">", 14},
      {"<FONT SIZE=\" +12\">", 12},
      {"<FONT size=\"$10\">", 16},
      {"<FONT face=\"A\" size=\"20\" color=\"clred\">", 20},
  };
  for (const auto& [markup, size] : cases) {
    for (TPass pass : {Measure, Draw}) {
      Font().SetSize(9);
      Apply(markup, pass);
      EXPECT_EQ(Font().Size(), size) << markup;
    }
  }
}

TEST_F(TagFont, ASizeThatIsNoWholeNumberFailsWithTheConversionMessage) {
  // An unquoted size is not read as a number. The search goes on to the next quoted text, so
  // size=12 followed by face="Serif" tries to convert "Serif", and with no quotes at all it
  // converts an empty text. The last value has only digits but exceeds the 32-bit range.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"<FONT size=\"big\">", "'big' is not a valid integer value"},
      {"<FONT size=\"12pt\">", "'12pt' is not a valid integer value"},
      {"<FONT size=\"\">", "'' is not a valid integer value"},
      {"<FONT size=12>", "'' is not a valid integer value"},
      {"<FONT size=12 face=\"Serif\">", "'Serif' is not a valid integer value"},
      {"<FONT size=\"99999999999\">", "'99999999999' is not a valid integer value"},
  };
  for (const auto& [markup, message] : cases) {
    try {
      Apply(markup);
      // Reached only when nothing was thrown; without it a tag that wrongly succeeds would pass.
      ADD_FAILURE() << markup << " did not fail";
    } catch (const EConvertError& error) {
      EXPECT_EQ(error.Message(), message);
    }
  }
  // The earlier attributes of the failing tag have already acted.
  Font().SetColor(clNavy);
  EXPECT_THROW(Apply("<FONT color=\"clred\" size=\"x\">"), EConvertError);
  EXPECT_EQ(Font().Color(), clRed);
}

TEST_F(TagFont, CloseRestoresFaceSizeAndColourOfTheBaseNotOfTheOuterTag) {
  Apply("<FONT face=\"Outer\" size=\"20\" color=\"clred\">", Draw);
  Apply("<FONT face=\"Inner\" size=\"30\" color=\"clblue\">", Draw);
  // Set between the tags and the close, so the check below shows that closing FONT leaves styles
  // alone.
  Font().SetStyle({fsBold});
  Apply("</FONT>", Draw);
  EXPECT_EQ(Font().Name(), "Base Face");
  EXPECT_EQ(Font().Size(), 9);
  EXPECT_EQ(Font().Height(), state.BaseFont.Height());
  EXPECT_EQ(Font().Color(), clGreen);
  EXPECT_EQ(Font().Style(), TFontStyles{fsBold});  // styles are not part of it
}

TEST_F(TagFont, CloseUnderKeepColorsRestoresOnlyFaceAndSize) {
  // Each canvas value below differs from its base value: red against green, blue against yellow. A
  // colour restored by mistake would therefore show.
  state.KeepColors = true;
  state.BaseBrushColor = clYellow;
  Font().SetColor(clRed);
  Font().SetName("Other");
  Canvas().Brush().SetColor(clBlue);
  Apply("</F>", Draw);
  EXPECT_EQ(Font().Name(), "Base Face");
  EXPECT_EQ(Font().Color(), clRed);
  EXPECT_EQ(Canvas().Brush().Color(), clBlue);
}

TEST_F(TagFont, CloseReturnsTheBrushInTheDrawPassOnly) {
  // The opening tag saves the brush only while drawing, so the close may put it back only then.
  // Yellow stands for the saved colour and blue for the one in use.
  state.BaseBrushColor = clYellow;
  Canvas().Brush().SetColor(clBlue);
  Apply("</FONT>", Measure);
  EXPECT_EQ(Canvas().Brush().Color(), clBlue);
  Apply("</FONT>", Draw);
  EXPECT_EQ(Canvas().Brush().Color(), clYellow);
}

}  // namespace
}  // namespace glimra::test
