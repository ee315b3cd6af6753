/*
 * Keeps two fixed tables of names and integer values, one for colours and one for font character
 * sets, and searches whichever the caller passes in. The tables are handed out as spans over
 * constant static storage, so neither they nor the names found in them need freeing. Both searches
 * walk the table from the front and stop at the first match, which makes row order matter where
 * two rows share a value.
 */
#include "glimra/platform/Idents.h"

#include <array>

#include "glimra/platform/Classes.h"
#include "glimra/platform/Types.h"

namespace glimra {

namespace {
constexpr std::array<TIdent, 43> kColors{{
    {"clBlack", clBlack},
    {"clMaroon", clMaroon},
    {"clGreen", clGreen},
    {"clOlive", clOlive},
    {"clNavy", clNavy},
    {"clPurple", clPurple},
    {"clTeal", clTeal},
    {"clGray", clGray},
    {"clSilver", clSilver},
    {"clRed", clRed},
    {"clLime", clLime},
    {"clYellow", clYellow},
    {"clBlue", clBlue},
    {"clFuchsia", clFuchsia},
    {"clAqua", clAqua},
    {"clWhite", clWhite},
    {"clScrollBar", clScrollBar},
    {"clBackground", clBackground},
    {"clActiveCaption", clActiveCaption},
    {"clInactiveCaption", clInactiveCaption},
    {"clMenu", clMenu},
    {"clWindow", clWindow},
    {"clWindowFrame", clWindowFrame},
    {"clMenuText", clMenuText},
    {"clWindowText", clWindowText},
    {"clCaptionText", clCaptionText},
    {"clActiveBorder", clActiveBorder},
    {"clInactiveBorder", clInactiveBorder},
    {"clAppWorkSpace", clAppWorkSpace},
    {"clHighlight", clHighlight},
    {"clHighlightText", clHighlightText},
    {"clBtnFace", clBtnFace},
    {"clBtnShadow", clBtnShadow},
    {"clGrayText", clGrayText},
    {"clBtnText", clBtnText},
    {"clInactiveCaptionText", clInactiveCaptionText},
    {"clBtnHighlight", clBtnHighlight},
    {"cl3DDkShadow", cl3DDkShadow},
    {"cl3DLight", cl3DLight},
    {"clInfoText", clInfoText},
    {"clInfoBk", clInfoBk},
    {"clNone", clNone},
    {"clDefault", clDefault},
}};

// The array size must match the rows: too small fails to compile, too large leaves trailing
// entries with an empty name and value 0.
constexpr std::array<TIdent, 19> kCharsets{{
    {"ANSI_CHARSET", 0},      {"DEFAULT_CHARSET", 1},    {"SYMBOL_CHARSET", 2},
    {"MAC_CHARSET", 77},      {"SHIFTJIS_CHARSET", 128}, {"HANGEUL_CHARSET", 129},
    {"JOHAB_CHARSET", 130},   {"GB2312_CHARSET", 134},   {"CHINESEBIG5_CHARSET", 136},
    {"GREEK_CHARSET", 161},   {"TURKISH_CHARSET", 162},  {"VIETNAMESE_CHARSET", 163},
    {"HEBREW_CHARSET", 177},  {"ARABIC_CHARSET", 178},   {"BALTIC_CHARSET", 186},
    {"RUSSIAN_CHARSET", 204}, {"THAI_CHARSET", 222},     {"EASTEUROPE_CHARSET", 238},
    {"OEM_CHARSET", 255},
}};
}  // namespace

TIdentMap ColorIdents() {
  return kColors;
}
TIdentMap CharsetIdents() {
  return kCharsets;
}

std::optional<std::int32_t> IdentToInt(TIdentMap Map, std::string_view Name) {
  for (const TIdent& ident : Map)
    if (SameText(ident.Name, Name)) return ident.Value;
  return std::nullopt;
}

// The returned view points at the text the row names, not at a copy. With the character sets, 204
// gives RUSSIAN_CHARSET and 3 gives nullopt.
std::optional<std::string_view> IntToIdent(TIdentMap Map, std::int32_t Value) {
  for (const TIdent& ident : Map)
    if (ident.Value == Value) return ident.Name;
  return std::nullopt;
}

}  // namespace glimra
