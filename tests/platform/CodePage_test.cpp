#include "glimra/platform/CodePage.h"

#include <gtest/gtest.h>

namespace glimra {
namespace {

TEST(CodePage, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const QString unicode = AnsiToQString(all);
  ASSERT_EQ(unicode.size(), 256);
  EXPECT_EQ(QStringToAnsi(unicode), all);
}

TEST(CodePage, HighControlRangeHoldsTheCodePagesCharacters) {
  struct Case {
    unsigned char byte;
    char16_t unicode;
  };
  for (const Case& c :
       {Case{0x80, u'\u20AC'}, Case{0x85, u'\u2026'}, Case{0x91, u'\u2018'}, Case{0x94, u'\u201D'},
        Case{0x99, u'\u2122'}, Case{0x9F, u'\u0178'}, Case{0x81, u'\u0081'}, Case{0x9D, u'\u009D'},
        Case{0xA0, u'\u00A0'}, Case{0xE9, u'\u00E9'}}) {
    SCOPED_TRACE(c.byte);
    EXPECT_EQ(AnsiToQString(std::string(1, static_cast<char>(c.byte))), QString(QChar(c.unicode)));
  }
}

TEST(CodePage, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  EXPECT_EQ(QStringToAnsi(QString::fromUtf8("a\u2603b")), "a?b");
  // One character outside the basic plane is one "?".
  EXPECT_EQ(QStringToAnsi(QString::fromUtf8("x\U0001F600y")), "x?y");
  // U+0080 is a C1 control, not the euro sign.
  EXPECT_EQ(QStringToAnsi(QString(QChar(0x80))), "?");
  EXPECT_EQ(QStringToAnsi(QString::fromUtf8("\u20AC")), "\x80");
}

}  // namespace
}  // namespace glimra
