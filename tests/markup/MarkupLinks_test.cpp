// The links of a panel as boxes: every point a hit test finds a link at lies
// strictly inside one of that link's boxes, and no other point does; and the
// text of markup as a reader says it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "glimra/markup/ReadingText.h"
#include "markup/RenderFixture.h"

namespace glimra::test {
namespace {

class MarkupLinksTest : public RenderTest {
 protected:
  MarkupLinksTest() : RenderTest(160, 60) {}

  std::string HitAt(std::string_view markup, TRect bounds, TPoint p) {
    anchorHit.clear();
    return Render(markup, bounds, HitTest, p).Hit ? anchorHit : std::string();
  }

  // The href whose box holds p strictly inside, or empty.
  static std::string BoxAt(const std::vector<TMarkupLink>& links, TPoint p) {
    for (const TMarkupLink& link : links)
      for (const TRect& b : link.Boxes)
        if (b.Left < p.x && p.x < b.Right && b.Top < p.y && p.y < b.Bottom) return link.Href;
    return {};
  }
};

// Markup that wraps, aligns and changes size, so that boxes lie on several
// lines at several heights; each one is checked against the hit test at
// every pixel of the panel and a margin around it.
TEST_F(MarkupLinksTest, BoxesAreExactlyWhereTheHitTestFindsLinks) {
  const std::vector<std::string> cases = {
      "<a href=\"one\">first link</a> plain <a href=\"two\">second one here</a> tail",
      "<p align=right>text <a href=\"r\">right link</a></p>more <a href=\"x\">x</a>",
      "<a href=\"big\"><font size=\"14\">Big</font> small</a><br><sup>up</sup><a "
      "href=\"s\">s&amp;t</a>",
  };
  const TRect bounds = Rect(4, 2, 150, 58);
  for (const std::string& markup : cases) {
    const std::vector<TMarkupLink> links = MarkupLinks(Canvas(), markup, bounds, nullptr, clBlue);
    ASSERT_FALSE(links.empty()) << markup;
    for (std::int32_t y = 0; y < 60; ++y)
      for (std::int32_t x = 0; x < 160; ++x)
        ASSERT_EQ(BoxAt(links, {x, y}), HitAt(markup, bounds, {x, y}))
            << markup << " at " << x << "," << y;
  }
}

TEST_F(MarkupLinksTest, EachLinkTagIsOneLinkWithItsTextInOrder) {
  const std::string markup =
      "go <a href=\"a\">to &lt;A&gt;</a>, <blink><a href=\"b\">hidden</a></blink> "
      "<a href=\"a\">again</a><a href=\"empty\"></a>";
  const std::vector<TMarkupLink> links =
      MarkupLinks(Canvas(), markup, Rect(0, 0, 400, 40), nullptr, clBlue);
  ASSERT_EQ(links.size(), 3u);
  EXPECT_EQ(links[0].Href, "a");
  EXPECT_EQ(links[0].Text, "to <A>");
  EXPECT_EQ(links[1].Href, "b");
  EXPECT_EQ(links[1].Text, "hidden");
  EXPECT_EQ(links[2].Text, "again");
  // A link that wraps keeps one entry with a box on each line.
  const std::vector<TMarkupLink> wrapped = MarkupLinks(
      Canvas(), "<a href=\"w\">wwwwww wwwwww wwwwww</a>", Rect(0, 0, 70, 60), nullptr, clBlue);
  ASSERT_EQ(wrapped.size(), 1u);
  EXPECT_GT(wrapped[0].Boxes.size(), 1u);
  EXPECT_LT(wrapped[0].Boxes.front().Top, wrapped[0].Boxes.back().Top);
}

TEST_F(MarkupLinksTest, LinksPastTheBottomAreNotLaidOut) {
  const std::vector<TMarkupLink> links =
      MarkupLinks(Canvas(), "<a href=\"top\">top</a><br><br><br><a href=\"low\">low</a>",
                  Rect(0, 0, 100, 20), nullptr, clBlue);
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0].Href, "top");
}

TEST(ReadingText, SaysWhatThePanelShows) {
  const struct {
    const char* markup;
    const char* said;
  } cases[] = {
      {"", ""},
      {"plain", "plain"},
      {"<b>bold</b> and <i>it</i>", "bold and it"},
      {"a &amp; b &lt;c&gt; &QUOT;q&quot;", "a & b <c> \"q\""},
      {"&amp;lt;", "&lt;"},
      {"<blink>now you see</blink> me", "now you see me"},
      {"one<br>two<hr>three<p align=center>four</p>five", "one two threefour five"},
      {"rule<h1>of H", "rule of H"},
      {"  spaced \t out  ", "spaced out"},
      {"voil\xC3\xA0  \xC3\xA0", "voil\xC3\xA0 \xC3\xA0"},  // no byte of a UTF-8 letter is space
      {"<a href=\"x\">link</a>text", "linktext"},
      {"<img src=\"idx:1\">after", "after"},
      {"before <b unclosed and more", "before"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadingText(c.markup), c.said) << c.markup;
}

}  // namespace
}  // namespace glimra::test
