/*
 * Checks that a byte-capped least-recently-used map drops entries in the right order, and that
 * caching behind the text calls changes neither measured rectangles nor drawn pixels. The map test
 * works on TLruCache directly, while the fixture's tests go through DrawTextA and watch the caches
 * through TextCacheStats. Those caches are reached through free functions and outlive a test, so
 * the fixture empties them before and after each one and puts the default cap back. The equality
 * tests compare a first call with a repeat of it.
 */
#include "glimra/platform/TextCache.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <string>
#include <vector>

#include "glimra/platform/Bitmap.h"
#include "glimra/platform/Controls.h"
#include "glimra/platform/Graphics.h"
#include "glimra/platform/LruCache.h"
#include "glimra/platform/Messages.h"
#include "glimra/platform/WinApi.h"

namespace glimra {
namespace {

// --- the least-recently-used map ---

struct TKey {
  std::string Name;
  std::size_t Hash;
};
// What a lookup passes in: a view instead of a std::string, so that finding an entry need not
// build a key.
struct TProbe {
  std::string_view Name;
  std::size_t Hash;
};
struct TTraits {
  using Probe = TProbe;
  // A can be a probe or a stored key, since both have a Name that a string_view can be made from.
  // The hash takes no part in the comparison.
  template <typename A>
  static bool Same(const A& a, const TKey& b) {
    return std::string_view(a.Name) == b.Name;
  }
};
using TMap = TLruCache<TKey, int, TTraits>;

// A constant hash puts every key in one bucket, so equality does the work.
TProbe P(std::string_view name) {
  return {name, 7};
}
// The size is whatever the caller states, not measured, so the tests can reach a cap with exact
// numbers. The hash is the one P uses, so a key and a probe of the same name meet.
void Put(TMap& map, const char* name, int value, std::size_t bytes) {
  map.Insert(TKey{name, 7}, value, bytes);
}

TEST(LruCache, ForgetsTheLeastRecentlyUsedFirstAndStaysWithinItsCap) {
  TMap map(10);
  Put(map, "a", 1, 4);
  Put(map, "b", 2, 4);
  ASSERT_NE(map.Find(P("a")), nullptr);  // b is now the oldest
  // 4 + 4 + 4 = 12 is over the cap of 10, so one entry must go; without b the total is 8.
  Put(map, "c", 3, 4);
  EXPECT_EQ(map.Find(P("b")), nullptr);
  EXPECT_EQ(*map.Find(P("a")), 1);
  EXPECT_EQ(*map.Find(P("c")), 3);
  EXPECT_EQ(map.Bytes(), 8u);
  EXPECT_EQ(map.Evictions(), 1u);

  // The old 4 bytes are taken off before the new 2 are added: 8 - 4 + 2 = 6.
  Put(map, "c", 30, 2);  // replaces, and is counted once
  EXPECT_EQ(*map.Find(P("c")), 30);
  EXPECT_EQ(map.Bytes(), 6u);

  Put(map, "huge", 4, 11);  // larger than the cap: not kept, nothing pushed out
  EXPECT_EQ(map.Find(P("huge")), nullptr);
  EXPECT_EQ(map.Entries(), 2u);

  // Charge adds to an entry's size: a goes from 4 to 10, and with c's 2 the total would be 12. The
  // lookup above used c more recently than a, yet a is the one that stays, so growing an entry
  // must not evict that entry while others can go.
  map.Charge(P("a"), 6);  // a grows to 10: c must go
  EXPECT_EQ(map.Find(P("c")), nullptr);
  EXPECT_EQ(map.Bytes(), 10u);
  // At 11 bytes a no longer fits even alone, so it goes too and the map ends up empty.
  map.Charge(P("a"), 1);  // beyond the cap on its own
  EXPECT_EQ(map.Entries(), 0u);
  EXPECT_EQ(map.Bytes(), 0u);

  Put(map, "x", 1, 5);
  Put(map, "y", 2, 5);
  // Lowering the cap evicts at once, without waiting for an insertion: 10 bytes must become 5, and
  // x is the older.
  map.SetCap(5);
  EXPECT_EQ(map.Entries(), 1u);
  EXPECT_NE(map.Find(P("y")), nullptr);
}

// --- the text calls' caches ---

class TextCache : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearTextCaches();
    bitmap.SetSize(200, 40);
    Font().SetName("DejaVu Sans");
    Font().SetHeight(-11);
    Font().SetColor(clBlack);
  }
  // The cap would otherwise stay lowered for whichever test runs next.
  void TearDown() override {
    SetTextCacheCap(kTextCacheCapBytes);
    ClearTextCaches();
  }
  TFont& Font() { return bitmap.Canvas().Font(); }
  HDC Dc() { return bitmap.Canvas().Handle(); }
  // DT_CALCRECT makes the call compute the rectangle without drawing. Starting from an empty one
  // at (3, 4) brings the position into the comparison as well as the size.
  TRect Measure(const std::string& text, UINT format) {
    TRect rect{3, 4, 3, 4};
    DrawTextA(Dc(), text.data(), static_cast<int>(text.size()), &rect, format | DT_CALCRECT);
    return rect;
  }

  TBitmap bitmap;
};

// Texts that exercise every part of a layout: prefixes, tabs, several lines.
const std::vector<std::pair<std::string, UINT>>& Layouts() {
  // Among these are a lone \r beside \r\n, a line break under DT_SINGLELINE, and an empty text.
  static const std::vector<std::pair<std::string, UINT>> cases = {
      {"Written by ", DT_NOPREFIX | DT_SINGLELINE},
      {"a&nd &&more", DT_SINGLELINE},
      {"tab\tstop\tend", DT_EXPANDTABS | DT_NOPREFIX},
      {"first\r\nsecond line\rthird", DT_NOPREFIX},
      {"first\r\nsecond line", DT_NOPREFIX | DT_SINGLELINE},
      {"", DT_NOPREFIX},
  };
  return cases;
}

TEST_F(TextCache, MeasuresAndDrawsExactlyAsWithoutIt) {
  for (const auto& [text, format] : Layouts()) {
    SCOPED_TRACE(text);
    ClearTextCaches();
    const TRect cold = Measure(text, format);
    const TRect warm = Measure(text, format);
    EXPECT_EQ(cold, warm);

    // Drawn once shaping glyphs, then from the cached glyphs, on fresh pictures.
    std::vector<QImage> pictures;
    for (int pass = 0; pass < 2; ++pass) {
      TBitmap picture;
      picture.SetSize(200, 40);
      picture.Canvas().Font().Assign(&Font());
      TRect rect{5, 2, 195, 38};
      DrawTextA(picture.Canvas().Handle(), text.data(), static_cast<int>(text.size()), &rect,
                format);
      // The deep copy keeps the pixels after picture is destroyed at the end of the pass.
      pictures.push_back(picture.Image().copy());
    }
    EXPECT_EQ(pictures[0], pictures[1]);
  }
}

// Cached glyph runs must give the pixels of QPainter::drawText, lines of
// underlined and struck-out fonts included, also on a painter that is
// translated, as a part of a window is.
TEST_F(TextCache, CachedGlyphsDrawWhatDrawTextDraws) {
  struct Case {
    const char* Text;
    TFontStyles Style;
    QPoint Translation;
  };
  const Case cases[] = {
      {"Vandrel ", {fsUnderline}, {}},
      {"a link", {fsUnderline}, {17, 9}},
      {"software", {fsUnderline, fsBold}, {3, 0}},
      {"struck out", {fsStrikeOut}, {5, 4}},
      {"caf\xc3\xa9 \xe2\x82\xac", {fsUnderline}, {2, 2}},
      {"plain text", {}, {11, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    Font().SetStyle(c.Style);
    const QFont font = Font().ToQFont();
    std::vector<QImage> pictures;
    // Pass 0 is Qt's own drawing and serves as the reference; passes 1 and 2 draw the same text
    // through DrawTextA.
    for (int pass = 0; pass < 3; ++pass) {
      QImage image(160, 40, QImage::Format_RGB32);
      image.fill(Qt::white);
      QPainter painter(&image);
      painter.translate(c.Translation);
      if (pass == 0) {
        painter.setFont(font);
        painter.setPen(Qt::black);
        // drawText places the baseline but DrawTextA the top of the line, so the ascent is added
        // to the top at 6.
        painter.drawText(QPoint(4, 6 + QFontMetrics(font).ascent()), QString::fromUtf8(c.Text));
      } else {
        TDeviceContext dc(painter);
        dc.Current().font = font;
        // An opaque background would be filled behind the text, which drawText does not do.
        dc.Current().bkMode = TRANSPARENT;
        // The rectangle is empty, so DT_NOCLIP is needed for the text to appear at all.
        TRect rect{4, 6, 4, 6};
        DrawTextA(&dc, c.Text, -1, &rect, DT_NOPREFIX | DT_SINGLELINE | DT_NOCLIP);
      }
      painter.end();
      pictures.push_back(image);
    }
    EXPECT_EQ(pictures[0], pictures[1]) << "shaped on first drawing";
    EXPECT_EQ(pictures[0], pictures[2]) << "drawn from the cache";
  }
}

TEST_F(TextCache, StaysWithinItsCapHoweverManyTextsPassThrough) {
  constexpr std::size_t kCap = 32 * 1024;
  SetTextCacheCap(kCap);
  for (int i = 0; i < 3000; ++i) {
    const std::string text = "panel " + std::to_string(i);
    TRect rect{0, 0, 200, 20};
    DrawTextA(Dc(), text.data(), -1, &rect, DT_NOPREFIX | DT_SINGLELINE);
  }
  const TTextCacheStats stats = TextCacheStats();
  EXPECT_LE(stats.Bytes, kCap);
  // A lower bound as well, so that a cache which met the cap by emptying itself would fail.
  EXPECT_GT(stats.Entries, 10u);
  EXPECT_LT(stats.Entries, 3000u);
  EXPECT_GT(stats.Evictions, 0u);
  // The most recent text is still there.
  const std::size_t before = TextCacheStats().Entries;
  // Measure adds DT_CALCRECT to the format used for drawing, and the entry left by drawing must
  // serve it all the same.
  Measure("panel 2999", DT_NOPREFIX | DT_SINGLELINE);
  EXPECT_EQ(TextCacheStats().Entries, before);
}

TEST_F(TextCache, LongTextsAreLaidOutEveryTimeInsteadOfPushingOutTheRest) {
  Measure("short", DT_NOPREFIX);
  // One character over the limit. The single entry counted below is the one for "short".
  const std::string longText(kLongText + 1, 'w');
  const TRect first = Measure(longText, DT_NOPREFIX);
  EXPECT_EQ(TextCacheStats().Entries, 1u);
  EXPECT_EQ(Measure(longText, DT_NOPREFIX), first);
}

// Whatever changes fonts drops what was measured with them.
TEST_F(TextCache, IsDroppedWhenFontsOrSettingsChange) {
  // Leaves something in both counts, so that zeros afterwards show a drop. A failing ASSERT
  // returns from the lambda only, and the test goes on.
  const auto fill = [this] {
    Measure("something", DT_NOPREFIX);
    bitmap.Canvas().TextHeight("gh");
    ASSERT_GT(TextCacheStats().Entries, 0u);
    ASSERT_GT(TextCacheStats().Fonts, 0u);
  };
  const auto expectEmpty = [](const char* what) {
    EXPECT_EQ(TextCacheStats().Entries, 0u) << what;
    EXPECT_EQ(TextCacheStats().Fonts, 0u) << what;
  };

  fill();
  const std::uint64_t epoch = FontEpoch();
  const QFont appFont = QGuiApplication::font();
  QFont bigger = appFont;
  bigger.setPixelSize(23);
  // No events are processed before the check, so the caches have to be dropped during this call.
  QGuiApplication::setFont(bigger);
  expectEmpty("the application's font");
  // The epoch has to grow too, so that a value remembered with an older epoch can be recognised as
  // stale.
  EXPECT_GT(FontEpoch(), epoch);
  // The application's font is shared with the other tests in the process.
  QGuiApplication::setFont(appFont);

  fill();
  const int added =
      QFontDatabase::addApplicationFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  expectEmpty("the font database");
  QFontDatabase::removeApplicationFont(added);

  fill();
  TWinControl control(nullptr);
  control.Perform(WM_SETTINGCHANGE, 0, 0);
  expectEmpty("the system settings");

  // Measuring afterwards builds everything anew, with the same results.
  const TRect rect = Measure("something", DT_NOPREFIX);
  ClearTextCaches();
  EXPECT_EQ(Measure("something", DT_NOPREFIX), rect);
}

}  // namespace
}  // namespace glimra
