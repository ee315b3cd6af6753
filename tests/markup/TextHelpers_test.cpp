/*
 * Checks the string, entity, colour and path helpers one by one with literal inputs. The search
 * helpers speak in one-based positions, with 0 for "not found". The entity helper rests on the
 * same numbering: it edits the run in place and moves a cursor that the caller hands back on the
 * next call. The colour tests go from names through single hex pairs to whole hex strings, whose
 * arithmetic builds on the pairs.
 */
#include "glimra/markup/TextHelpers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>

namespace glimra {
namespace {

// Expected is one-based, so 0 is free to mean "no match"; an empty Sub or S gives 0 as well.
struct TPosCase {
  std::string_view Sub;
  std::string_view S;
  std::int32_t Expected;
};

TEST(TextHelpers, PosNoCaseFoldsOnlyAsciiLetters) {
  const TPosCase cases[] = {
      {"href", "<A HREF=\"x\">", 4},
      {"HREF", "<a href=\"x\">", 4},
      {"b", "abcb", 2},
      {"", "abc", 0},
      {"a", "", 0},
      {"", "", 0},
      {"abcd", "abc", 0},
      {"x", "abc", 0},
      {"\xE9", "caf\xC9\xE9", 5},  // upper-half letters are compared unchanged
      {"[", "{[", 2},              // so are the neighbours of the letters
      {"abc", "abc", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PosNoCase(c.Sub, c.S), c.Expected) << c.Sub << " in " << c.S;
  }
}

// The search finds the first occurrence and only then compares it with the cursor. In "x&y&z" that
// is position 2, which is not greater than 2, so the first call gives 0 although another & stands
// at 4.
TEST(TextHelpers, PosNoCaseAfterCountsOnlyTheFirstOccurrence) {
  EXPECT_EQ(PosNoCaseAfter("&", "x&y&z", 2), 0);
  EXPECT_EQ(PosNoCaseAfter("&", "x&y&z", 1), 2);
  EXPECT_EQ(PosNoCaseAfter("&", "x&y&z", 0), 2);
  EXPECT_EQ(PosNoCaseAfter("&", "xyz", 0), 0);
}

// The text comes first and the prefix second, the reverse of PosNoCase. An empty prefix does not
// match.
TEST(TextHelpers, StartsWithNoCaseMatchesAPrefixAtPositionOne) {
  EXPECT_TRUE(StartsWithNoCase("<br>x", "<BR>"));
  EXPECT_TRUE(StartsWithNoCase("<BR>", "<br>"));
  EXPECT_FALSE(StartsWithNoCase("<BR/>", "<BR>"));
  EXPECT_FALSE(StartsWithNoCase("x<BR>", "<BR>"));
  EXPECT_FALSE(StartsWithNoCase("<B", "<BR>"));
  EXPECT_FALSE(StartsWithNoCase("abc", ""));
}

TEST(TextHelpers, ReplaceEntityReplacesBeyondTheCursorOnly) {
  std::string run = "a&lt;b";
  std::int32_t after = 0;
  EXPECT_TRUE(ReplaceEntity("&lt;", "<", run, after));
  EXPECT_EQ(run, "a<b");
  // The entity began at 2 and its replacement is one character long, so the cursor becomes 2 + 1 =
  // 3, just past the inserted text.
  EXPECT_EQ(after, 3);
  EXPECT_FALSE(ReplaceEntity("&lt;", "<", run, after));
  EXPECT_EQ(run, "a<b");
  EXPECT_EQ(after, 3);

  run = "x&amp;lt;";
  after = 0;
  EXPECT_TRUE(ReplaceEntity("&amp;", "&", run, after));
  EXPECT_EQ(run, "x&lt;");
  EXPECT_EQ(after, 3);
  // The &lt; formed by the first replacement starts at 2, before the cursor at 3, so it is not
  // decoded a second time.
  EXPECT_FALSE(ReplaceEntity("&lt;", "<", run, after));
  EXPECT_EQ(run, "x&lt;");

  run = "&LT;";
  after = 0;
  EXPECT_TRUE(ReplaceEntity("&lt;", "<", run, after));
  EXPECT_EQ(run, "<");
  EXPECT_EQ(after, 2);
}

TEST(TextHelpers, ReplaceEntityKeepsTheWholeTailOfALongRun) {
  std::string tail(100000, 'x');
  // Steps of 7 modulo 26 run through the whole alphabet, so a tail that was shifted or overwritten
  // would differ from the original.
  for (std::size_t i = 0; i < tail.size(); i += 7) tail[i] = static_cast<char>('a' + i % 26);
  std::string run = "&gt;" + tail;
  std::int32_t after = 0;
  ASSERT_TRUE(ReplaceEntity("&gt;", ">", run, after));
  EXPECT_EQ(run, ">" + tail);
}

TEST(TextHelpers, ColorFromNameIsExactAndCaseSensitive) {
  EXPECT_EQ(ColorFromName("clyellow"), 0x00FFFF);
  EXPECT_EQ(ColorFromName("clred"), 0x0000FF);
  EXPECT_EQ(ColorFromName("clblue"), 0xFF0000);
  EXPECT_EQ(ColorFromName("clmaroon"), 0x000080);
  EXPECT_EQ(ColorFromName("clbackground"), static_cast<TColor>(0x80000001u));
  EXPECT_EQ(ColorFromName("cl3ddkshadow"), static_cast<TColor>(0x80000015u));
  EXPECT_EQ(ColorFromName("clinfobk"), static_cast<TColor>(0x80000018u));
  // An unknown name gives 0, which is also the value of black, so the result alone cannot tell the
  // two apart.
  EXPECT_EQ(ColorFromName("clYellow"), 0);
  EXPECT_EQ(ColorFromName("clscrollbar"), 0);
  EXPECT_EQ(ColorFromName("clyellowx"), 0);
  EXPECT_EQ(ColorFromName(""), 0);
}

TEST(TextHelpers, HexByteNeitherValidatesNorClips) {
  EXPECT_EQ(HexByte("FF"), 255);
  EXPECT_EQ(HexByte("0A"), 10);
  // The colon follows '9' in ASCII and counts as 10: 9 * 16 + 10 = 154.
  EXPECT_EQ(HexByte("9:"), 154);
  EXPECT_EQ(HexByte("GG"), 272);
  // Lower case is not folded here: 'a' is 97 - 55 = 42, not 10.
  EXPECT_EQ(HexByte("0a"), 42);
  // A space is 32 - 48 = -16, and -16 * 16 gives -256, so the result can be negative.
  EXPECT_EQ(HexByte(" 0"), -256);
  EXPECT_EQ(HexByte("\xFF\xFF"), 16 * 200 + 200);  // upper-half bytes count as unsigned
}

TEST(TextHelpers, ColorFromHexAddsThePairsPlainly) {
  EXPECT_EQ(ColorFromHex("#FF0000"), 0x0000FF);
  EXPECT_EQ(ColorFromHex("#0000FF"), 0xFF0000);
  // HexByte alone would read the two cases differently, so the digits must be folded to upper case
  // before they reach it.
  EXPECT_EQ(ColorFromHex("#00ff00"), ColorFromHex("#00FF00"));
  EXPECT_EQ(ColorFromHex("#123456"), 0x563412);
  EXPECT_EQ(ColorFromHex("xFF0000"), 0x0000FF);  // the first character is dropped unseen
  EXPECT_EQ(ColorFromHex("#GG0000"), 0x000110);  // 272 carries into green
  EXPECT_EQ(ColorFromHex("#FF0000trailing"), 0x0000FF);
}

TEST(TextHelpers, ColorFromHexCountsMissingDigitsAsZero) {
  EXPECT_EQ(ColorFromHex(""), 0);
  EXPECT_EQ(ColorFromHex("#"), 0);
  // The lone F is the high digit of red and its missing partner counts as 0, hence F0 and not 0F.
  EXPECT_EQ(ColorFromHex("#F"), 0x0000F0);
  EXPECT_EQ(ColorFromHex("#FFFF"), 0x00FFFF);
  EXPECT_EQ(ColorFromHex("#FFFFF"), 0xF0FFFF);
}

TEST(TextHelpers, PathIsFolderOnlyForExistingFolders) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string folder = dir.path().toStdString();
  const std::string file = folder + "/file.txt";
  QFile f(QString::fromStdString(file));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("x");
  f.close();

  EXPECT_TRUE(PathIsFolder(folder));
  EXPECT_FALSE(PathIsFolder(file));
  EXPECT_FALSE(PathIsFolder(folder + "/missing"));
  EXPECT_FALSE(PathIsFolder(""));
}

}  // namespace
}  // namespace glimra
