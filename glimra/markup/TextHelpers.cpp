/*
 * Text searches that ignore ASCII case, entity replacement, colour parsing and a folder test for
 * the markup code. Positions count from 1, so 0 is free to mean "not found". The searches share
 * one byte comparison, and the position searches build on each other. Hex colours pass digit by
 * digit through the same case folding before they are combined into a TColor.
 */
#include "glimra/markup/TextHelpers.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "glimra/platform/FileApi.h"

namespace glimra {

namespace {

// Bytes outside a to z, including those of multi-byte characters, come back unchanged, so folding
// doesn't depend on a locale.
constexpr unsigned char UpperAscii(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - ('a' - 'A')) : c;
}

bool EqualNoCase(char a, char b) {
  return UpperAscii(static_cast<unsigned char>(a)) == UpperAscii(static_cast<unsigned char>(b));
}

struct TNamedColor {
  std::string_view Name;
  TColor Value;
};

constexpr std::array<TNamedColor, 40> kColorNames = {{
    {"clred", clRed},
    {"clblack", clBlack},
    {"clblue", clBlue},
    {"clgreen", clGreen},
    {"claqua", clAqua},
    {"clyellow", clYellow},
    {"clfuchsia", clFuchsia},
    {"clwhite", clWhite},
    {"cllime", clLime},
    {"clsilver", clSilver},
    {"clgray", clGray},
    {"clolive", clOlive},
    {"clnavy", clNavy},
    {"clpurple", clPurple},
    {"clteal", clTeal},
    {"clmaroon", clMaroon},
    {"clbackground", clBackground},
    {"clactivecaption", clActiveCaption},
    {"clinactivecaption", clInactiveCaption},
    {"clmenu", clMenu},
    {"clwindow", clWindow},
    {"clwindowframe", clWindowFrame},
    {"clmenutext", clMenuText},
    {"clwindowtext", clWindowText},
    {"clcaptiontext", clCaptionText},
    {"clactiveborder", clActiveBorder},
    {"clinactiveborder", clInactiveBorder},
    {"clappworkspace", clAppWorkSpace},
    {"clhighlight", clHighlight},
    {"clhighlighttext", clHighlightText},
    {"clbtnface", clBtnFace},
    {"clbtnshadow", clBtnShadow},
    {"clgraytext", clGrayText},
    {"clbtntext", clBtnText},
    {"clinactivecaptiontext", clInactiveCaptionText},
    {"clbtnhighlight", clBtnHighlight},
    {"cl3ddkshadow", cl3DDkShadow},
    {"cl3dlight", cl3DLight},
    {"clinfotext", clInfoText},
    {"clinfobk", clInfoBk},
}};

// A missing character of a short pair counts as the digit 0, so that a
// truncated hex value never reads past its end.
std::int32_t HexDigit(std::string_view Pair, std::size_t Index) {
  if (Index >= Pair.size()) return 0;
  const auto c = static_cast<std::int32_t>(static_cast<unsigned char>(Pair[Index]));
  // Works for capitals only: 'A' is 65 and gives 10, while 'a' would give 42, so callers fold the
  // pair first.
  return c < 59 ? c - 48 : c - 55;
}

}  // namespace

std::int32_t PosNoCase(std::string_view Sub, std::string_view S) {
  if (Sub.empty() || S.empty() || Sub.size() > S.size()) return 0;
  const auto hit = std::search(S.begin(), S.end(), Sub.begin(), Sub.end(), EqualNoCase);
  if (hit == S.end()) return 0;
  return static_cast<std::int32_t>(hit - S.begin()) + 1;
}

// Only the first occurrence counts: if it lies at or before After the result is 0, even when
// another one follows.
std::int32_t PosNoCaseAfter(std::string_view Sub, std::string_view S, std::int32_t After) {
  const std::int32_t p = PosNoCase(Sub, S);
  return p > After ? p : 0;
}

bool StartsWithNoCase(std::string_view S, std::string_view Prefix) {
  // The size test must come first, since std::equal reads as many characters of S as Prefix has.
  if (Prefix.empty() || Prefix.size() > S.size()) return false;
  return std::equal(Prefix.begin(), Prefix.end(), S.begin(), EqualNoCase);
}

bool ReplaceEntity(std::string_view Entity, std::string_view Replacement, std::string& Run,
                   std::int32_t& After) {
  const std::int32_t from = PosNoCase(Entity, Run);
  if (from <= After) return false;
  Run.replace(static_cast<std::size_t>(from - 1), Entity.size(), Replacement);
  // With Run "a&lt;b" and Replacement "<", from is 2, Run becomes "a<b" and After becomes 3, so a
  // later call doesn't decode the inserted text again.
  After = from + static_cast<std::int32_t>(Replacement.size());
  return true;
}

// The comparison is exact and the table is in lower case, so Name must be too; an unknown name
// can't be told from "clblack".
TColor ColorFromName(std::string_view Name) {
  for (const auto& entry : kColorNames) {
    if (entry.Name == Name) return entry.Value;
  }
  return clBlack;
}

std::int32_t HexByte(std::string_view Pair) {
  return 16 * HexDigit(Pair, 0) + HexDigit(Pair, 1);
}

// The first character is dropped unchecked, and red lands in the low byte: "#FF8000" gives 255 +
// 256 * 128 + 0 = 33023. Missing digits count as 0, so "#F" gives 240.
TColor ColorFromHex(std::string_view Value) {
  const std::string_view digits = Value.empty() ? Value : Value.substr(1);
  std::array<std::int32_t, 3> parts{};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::string pair;
    for (std::size_t k = 2 * i; k < 2 * i + 2 && k < digits.size(); ++k) {
      pair.push_back(static_cast<char>(UpperAscii(static_cast<unsigned char>(digits[k]))));
    }
    parts[i] = HexByte(pair);
  }
  return parts[0] + 256 * parts[1] + 65536 * parts[2];
}

bool PathIsFolder(const std::string& Path) {
  if (Path.empty()) return false;
  const DWORD attributes = GetFileAttributesA(Path);
  // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a failed lookup would
  // pass as a folder.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace glimra
