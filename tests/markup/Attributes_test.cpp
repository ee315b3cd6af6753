#include "glimra/markup/Attributes.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "glimra/markup/TextHelpers.h"

namespace glimra {
namespace {

TLineContext LineOf(std::string_view markup) {
  TLineContext line;
  line.Markup = markup;
  line.TagEnd = markup.find('>');
  return line;
}

TEST(AttributeText, SpansFromTheGivenCharacterToTheFirstClosingBracket) {
  struct Case {
    std::string_view Markup;
    std::size_t From;
    std::string_view Expected;
  };
  const Case cases[] = {
      {"<A href=\"x\">link</A>", 3, " href=\"x\""},
      {"<FONT color=\"#FF0000\">", 5, "T color=\"#FF0000\""},
      {"<BODY bgcolor=\"clred\">", 6, " bgcolor=\"clred\""},
      {"<A>", 3, ""},
      {"<F>", 5, ""},
      {"<P align=\"right\"", 3, ""},  // no ">" anywhere: no attributes
      {"<P a>b>", 3, " a"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AttributeText(LineOf(c.Markup), c.From), c.Expected) << c.Markup;
  }
}

TEST(AttributeValueAt, ReadsBetweenTheNextTwoQuotes) {
  struct Case {
    std::string_view Text;
    std::size_t Start;
    std::string_view Expected;
  };
  const Case cases[] = {
      {" href=\"target\"", 5, "target"},
      {" href=target", 5, ""},              // no quote at all
      {" href=target size=\"3\"", 5, "3"},  // the next quoted value is taken
      {" href=\"open", 5, ""},              // no closing quote
      {" href=\"\"", 5, ""},                // empty quoted value
      {" src=\"a\"", 100, ""},              // start past the end
      {"\"first\" \"second\"", 1, " "},     // starts inside the first quote pair
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AttributeValueAt(c.Text, c.Start), c.Expected) << c.Text;
  }
}

TEST(AttributeValue, FindsTheNameInAnyCaseAndOnlyItsFirstOccurrence) {
  EXPECT_EQ(AttributeValue(" HREF=\"a\"", "href"), "a");
  EXPECT_EQ(AttributeValue(" x=\"1\"", "href"), std::nullopt);
  // A name inside another attribute's value counts when it comes first.
  EXPECT_EQ(AttributeValue(" title=\"size\" size=\"9\"", "size"), " size=");
  EXPECT_EQ(AttributeValue(" face=\"Arial\" size=\"9\"", "size"), "9");
  // " color" with its blank does not match inside "bgcolor".
  EXPECT_EQ(AttributeValue("T bgcolor=\"clred\"", " color"), std::nullopt);
  EXPECT_EQ(AttributeValue("T bgcolor=\"clred\" color=\"clblue\"", " color"), "clblue");
}

TEST(AttributeValueOrNext, AnAbsentNameReadsFromWhereTheNameWouldHaveEnded) {
  // Without "href" the search starts at the fourth character, so a quote
  // among the first three characters is skipped.
  EXPECT_EQ(AttributeValueOrNext("\"a\" \"cd\"", "href"), "cd");
  EXPECT_EQ(AttributeValueOrNext(" title=\"ab\"", "href"), "ab");
  EXPECT_EQ(AttributeValueOrNext("\"ab\"cd\"", "href"), "cd");
  // "x" with the "=" skipped starts at the second character.
  EXPECT_EQ(AttributeValueOrNext("\"20\"", "x", 1), "");
  EXPECT_EQ(AttributeValueOrNext(" \"20\"", "x", 1), "20");
  EXPECT_EQ(AttributeValueOrNext("D x=\"20\"", "x", 1), "20");
}

TEST(ApplyColorValue, NameThenHexEachOnlyWhenPresent) {
  struct Case {
    std::string_view Value;
    bool Applies;
    TColor Expected;
  };
  constexpr TColor kStart = 0x123456;
  const Case cases[] = {
      {"clRed", true, clRed},                                    // lower-cased before the look-up
      {"clbtnface", true, clBtnFace}, {"CLRED", false, kStart},  // no lower-case "cl": not a name
      {"clredd", true, clBlack},                                 // unknown names give black
      {"#00FF00", true, clLime},      {"#ff0000", true, clRed},
      {"red", false, kStart},         {"", false, kStart},
  };
  for (const Case& c : cases) {
    TColor color = kStart;
    EXPECT_EQ(ApplyColorValue(c.Value, color), c.Applies) << c.Value;
    EXPECT_EQ(color, c.Expected) << c.Value;
  }
  // With both markers the hex reading of the whole value wins.
  TColor both = kStart;
  EXPECT_TRUE(ApplyColorValue("clred#0000FF", both));
  EXPECT_EQ(both, ColorFromHex("clred#0000FF"));
}

}  // namespace
}  // namespace glimra
