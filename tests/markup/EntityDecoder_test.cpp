#include "glimra/markup/EntityDecoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "glimra/markup/TextHelpers.h"
#include "support/CodePageScope.h"

namespace glimra {
namespace {

// The decoding loop written out with ReplaceEntity, as the renderer's
// semantics are defined: restart from the front after every replacement.
std::string DecodeByReplacing(std::string run, std::int32_t& cursor) {
  cursor = 0;
  while (PosNoCaseAfter("&", run, cursor) > 0) {
    if (ReplaceEntity("&lt;", "<", run, cursor)) continue;
    if (ReplaceEntity("&gt;", ">", run, cursor)) continue;
    if (ReplaceEntity("&amp;", "&", run, cursor)) continue;
    if (ReplaceEntity("&quot;", "\"", run, cursor)) continue;
    break;
  }
  return run;
}

struct TDecodeCase {
  std::string_view Run;
  std::string_view Expected;
};

TEST(EntityDecoder, DecodesLikeTheReplacingLoop) {
  const TDecodeCase cases[] = {
      {"&LT;", "<"},
      {"&amp;lt;", "&lt;"},
      {"&lt;x&gt;", "<x>"},
      {"&lt;&gt;", "<&gt;"},
      {"&lt;&lt;", "<&lt;"},
      {"&amp;&lt;", "&amp;<"},  // "&lt;" is tried first, then the earlier "&" stops it
      {"&gt;&lt;", "&gt;<"},
      {"&gt;x&gt;x", ">x>x"},
      {"&quot;a&quot;", "\"a\""},
      {"&", "&"},
      {"a & b", "a & b"},
      {"&nbsp;&lt;", "&nbsp;<"},
      {"&lt", "&lt"},
      {"x&lt;y&amp;z&gt;", "x<y&amp;z>"},
      {"&QuOt;", "\""},
      {"plain", "plain"},
      {"", ""},
      // Entities name the same ASCII characters in every code page, and the
      // bytes of UTF-8 characters around them stay whole.
      {"Gr\xC3\xBC&amp;\xC3\x9F!&lt;\xE2\x80\x93", "Gr\xC3\xBC&amp;\xC3\x9F!<\xE2\x80\x93"},
      {"\xE2\x80\x93&lt;\xF0\x9F\x98\x80&gt;", "\xE2\x80\x93<\xF0\x9F\x98\x80>"},
      {"&\xC3\xA9;&quot;", "&\xC3\xA9;\""},
  };
  for (const auto& c : cases) {
    std::string decoded;
    const std::int32_t cursor = DecodeEntities(c.Run, decoded);
    std::int32_t expectedCursor = 0;
    EXPECT_EQ(DecodeByReplacing(std::string(c.Run), expectedCursor), c.Expected) << c.Run;
    EXPECT_EQ(decoded, c.Expected) << c.Run;
    EXPECT_EQ(cursor, expectedCursor) << c.Run;
  }
}

TEST(EntityDecoder, AgreesWithTheReplacingLoopOnRandomRunsInEachCodePage) {
  // UTF-8 characters of two to four bytes, and a lone byte that is none.
  const std::string_view pieces[] = {"&lt;",
                                     "&gt;",
                                     "&amp;",
                                     "&quot;",
                                     "&LT;",
                                     "&",
                                     "a",
                                     ";",
                                     "lt;",
                                     "&am",
                                     "x",
                                     "&Amp;",
                                     "gt",
                                     "\xC3\xA9",
                                     "\xE2\x80\x93",
                                     "\xC3",
                                     "\xF0\x9F\x98\x80"};
  std::mt19937 random(1234);
  std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1);
  std::uniform_int_distribution<int> length(0, 12);
  for (int i = 0; i < 5000; ++i) {
    const test::TCodePageScope codePage(i % 2 == 0 ? TCodePage::Utf8 : TCodePage::Windows1252);
    std::string run;
    for (int n = length(random); n > 0; --n) run += pieces[piece(random)];
    std::string decoded;
    std::int32_t expectedCursor = 0;
    const std::string expected = DecodeByReplacing(run, expectedCursor);
    EXPECT_EQ(DecodeEntities(run, decoded), expectedCursor) << run;
    ASSERT_EQ(decoded, expected) << run;
  }
}

// The replacing loop would move the whole tail for each of the many entities
// of this word; one forward scan handles it at once.
TEST(EntityDecoder, DecodesAMegabyteWordOfEntities) {
  std::string run;
  std::string expected;
  for (int i = 0; i < 1 << 17; ++i) {
    run += "&lt;x";
    expected += "<x";
  }
  std::string decoded;
  DecodeEntities(run, decoded);
  EXPECT_EQ(decoded, expected);

  run.clear();
  for (int i = 0; i < 1 << 17; ++i) run += "&amp;x";
  DecodeEntities(run, decoded);
  EXPECT_EQ(decoded, "&x" + run.substr(6));
}

}  // namespace
}  // namespace glimra
