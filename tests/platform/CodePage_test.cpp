/*
 * Checks conversion between byte strings in the current code page and QString, and the functions
 * that cut such strings between characters. The code page is state shared across the program:
 * UTF-8 applies outside a TCodePageScope, and a scope object switches it until the end of its
 * block. Tests without a scope therefore depend on earlier ones having put UTF-8 back. The UTF-8
 * decoding cases sit in a table of bytes and expected text, while the Windows-1252 cases hold a
 * scope as they convert.
 */
#include "glimra/platform/CodePage.h"

#include <gtest/gtest.h>

#include "support/CodePageScope.h"

namespace glimra {
namespace {

using test::TCodePageScope;

TEST(CodePage, TextIsUtf8UnlessTheProgramChooses) {
  EXPECT_EQ(GetAnsiCodePage(), TCodePage::Utf8);
  // The literal is split before the "e" because a hex escape takes as many hex digits as follow
  // it, so "\x9Fe" would be one oversized character.
  EXPECT_EQ(AnsiToQString("Gr\xC3\xBC\xC3\x9F"
                          "e \xE2\x80\x93"),
            QString::fromUtf16(u"Grüße –"));
  {
    // The inner block limits the lifetime of the scope object, so the check after it can see the
    // old code page return.
    const TCodePageScope cp1252(TCodePage::Windows1252);
    EXPECT_EQ(GetAnsiCodePage(), TCodePage::Windows1252);
    EXPECT_EQ(AnsiToQString("Gr\xFC\xDF"
                            "e \x96"),
              QString::fromUtf16(u"Grüße –"));
  }
  EXPECT_EQ(GetAnsiCodePage(), TCodePage::Utf8);
}

TEST(CodePage, Utf8DecodesEachIllFormedByteAsOneReplacement) {
  struct Case {
    const char* name;
    std::string bytes;
    std::u16string unicode;
  };
  const Case cases[] = {
      {"every length", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", u"aé€\U0001F600"},
      {"highest code", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
      {"stray continuation", "a\x80z", u"a\uFFFDz"},
      {"cut short at the end", "a\xE2\x82", u"a\uFFFD\uFFFD"},
      {"cut short by ASCII", "\xE2\x82z", u"\uFFFD\uFFFDz"},
      {"overlong", "\xC0\xAF\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"never a lead", "\xFF\xF5", u"\uFFFD\uFFFD"},
      {"zero byte", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AnsiToQString(c.bytes), QString::fromStdU16String(c.unicode));
  }
}

TEST(CodePage, Utf8KeepsEveryCharacterBackFromQt) {
  EXPECT_EQ(QStringToAnsi(QString::fromUtf16(u"a\u00e9\u20ac\U0001F600")),
            "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  // A lone surrogate has no UTF-8 form.
  EXPECT_EQ(QStringToAnsi(QString(QChar(0xD800)) + "x"), "\xEF\xBF\xBDx");
  EXPECT_EQ(QStringToAnsi(QString("x") + QChar(0xDC00)), "x\xEF\xBF\xBD");
}

// Characters of the text start at 0, 1, 3, 6 and 7, and it ends at 11. A limit inside a character
// falls back to its start, so 5, inside the euro sign, gives 3, and 99 is held to the end.
TEST(CodePage, CutsFallBetweenCharacters) {
  // "a", "é" (2 bytes), "€" (3), an ill-formed byte, U+1F600 (4).
  const std::string text = "a\xC3\xA9\xE2\x82\xAC\x80\xF0\x9F\x98\x80";
  struct Case {
    std::size_t limit, boundary;
  };
  for (const Case& c :
       {Case{0, 0}, Case{1, 1}, Case{2, 1}, Case{3, 3}, Case{4, 3}, Case{5, 3}, Case{6, 6},
        Case{7, 7}, Case{8, 7}, Case{10, 7}, Case{11, 11}, Case{99, 11}}) {
    SCOPED_TRACE(c.limit);
    EXPECT_EQ(AnsiCharBoundary(text, c.limit), c.boundary);
  }
  EXPECT_EQ(AnsiCharLength(text, 1), 2u);
  EXPECT_EQ(AnsiCharLength(text, 2), 1u);  // a continuation byte reached on its own
  EXPECT_EQ(AnsiCharLength(text, 6), 1u);
  EXPECT_EQ(AnsiCharLength(text, 11), 0u);
  // The prefix length counts characters and returns bytes: three characters take 1 + 2 + 3 = 6.
  EXPECT_EQ(AnsiPrefixLength(text, 3), 6u);
  EXPECT_EQ(AnsiPrefixLength(text, 5), 11u);
  EXPECT_EQ(AnsiPrefixLength(text, 50), 11u);
  // Continuation bytes with no lead are characters of their own.
  EXPECT_EQ(AnsiCharBoundary("\x80\x80\x80\x80\x80", 4), 4u);

  const TCodePageScope cp1252(TCodePage::Windows1252);
  // In a single-byte code page each byte is a character, so offset 2, inside "é" under UTF-8, is
  // now a valid cut.
  EXPECT_EQ(AnsiCharBoundary(text, 2), 2u);
  EXPECT_EQ(AnsiCharLength(text, 1), 1u);
  EXPECT_EQ(AnsiPrefixLength(text, 3), 3u);
}

TEST(CodePage, EveryByteOf1252SurvivesTheRoundTrip) {
  const TCodePageScope cp1252(TCodePage::Windows1252);
  std::string all;
  // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
  // loop.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const QString unicode = AnsiToQString(all);
  ASSERT_EQ(unicode.size(), 256);
  EXPECT_EQ(QStringToAnsi(unicode), all);
}

TEST(CodePage, HighControlRangeOf1252HoldsTheCodePagesCharacters) {
  const TCodePageScope cp1252(TCodePage::Windows1252);
  struct Case {
    unsigned char byte;
    char16_t unicode;
  };
  // Bytes 0x81 and 0x9D have no printable character in the table and map to the control codes of
  // the same number, which lets the round trip above keep them.
  for (const Case& c :
       {Case{0x80, u'\u20AC'}, Case{0x85, u'\u2026'}, Case{0x91, u'\u2018'}, Case{0x94, u'\u201D'},
        Case{0x99, u'\u2122'}, Case{0x9F, u'\u0178'}, Case{0x81, u'\u0081'}, Case{0x9D, u'\u009D'},
        Case{0xA0, u'\u00A0'}, Case{0xE9, u'\u00E9'}}) {
    SCOPED_TRACE(c.byte);
    EXPECT_EQ(AnsiToQString(std::string(1, static_cast<char>(c.byte))), QString(QChar(c.unicode)));
  }
}

TEST(CodePage, CharactersOutside1252BecomeQuestionMarks) {
  const TCodePageScope cp1252(TCodePage::Windows1252);
  EXPECT_EQ(QStringToAnsi(QString::fromUtf8("a\u2603b")), "a?b");
  // One character outside the basic plane is one "?".
  EXPECT_EQ(QStringToAnsi(QString::fromUtf8("x\U0001F600y")), "x?y");
  // U+0080 is a C1 control, not the euro sign.
  EXPECT_EQ(QStringToAnsi(QString(QChar(0x80))), "?");
  EXPECT_EQ(QStringToAnsi(QString::fromUtf8("\u20AC")), "\x80");
}

}  // namespace
}  // namespace glimra
