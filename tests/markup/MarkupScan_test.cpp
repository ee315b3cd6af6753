#include "glimra/markup/MarkupScan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace glimra {
namespace {

// Whatever order the views come in, the cache must answer as a plain search
// of the view would; forward order is only what makes it fast.
TEST(MarkupScan, AnswersAsAPlainSearchOfTheView) {
  std::mt19937 random(99);
  const char alphabet[] = "ab <>  x<>";
  std::string buffer(4000, ' ');
  for (char& c : buffer) c = alphabet[random() % (sizeof alphabet - 1)];
  TMarkupScan scan(buffer);
  std::size_t start = 0;
  for (int i = 0; i < 20000; ++i) {
    // Mostly forward, sometimes back to an earlier start, as a second pass does.
    start = (random() % 8 == 0) ? random() % buffer.size()
                                : std::min(buffer.size() - 1, start + random() % 5);
    const std::size_t length = random() % (buffer.size() - start + 1);
    const std::string_view view = std::string_view(buffer).substr(start, length);
    for (const char c : {'<', ' ', '>'}) {
      ASSERT_EQ(scan.Find(view, c), view.find(c)) << "start " << start << " length " << length;
    }
  }
}

TEST(MarkupScan, SearchesViewsOutsideItsBufferPlainly) {
  const std::string buffer = "abc def";
  const std::string other = "x<y";
  TMarkupScan scan(buffer);
  EXPECT_EQ(scan.Find(buffer, ' '), 3u);
  EXPECT_EQ(scan.Find(other, '<'), 1u);
  EXPECT_EQ(scan.Find(other, ' '), std::string_view::npos);
  EXPECT_EQ(scan.Find(std::string_view(), '<'), std::string_view::npos);
  TMarkupScan empty;
  EXPECT_EQ(empty.Find(other, '<'), 1u);
}

}  // namespace
}  // namespace glimra
