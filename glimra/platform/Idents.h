#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace glimra {

// A name that a form description may use for an integer value.
struct TIdent {
  std::string_view Name;
  std::int32_t Value;
};

using TIdentMap = std::span<const TIdent>;

// The colour constants by their names (clBlack ... clWhite, clScrollBar ...
// clInfoBk, clNone, clDefault).
TIdentMap ColorIdents();
// The font character sets by their names (ANSI_CHARSET, DEFAULT_CHARSET, ...).
TIdentMap CharsetIdents();

// Case-insensitive (ASCII letters).
std::optional<std::int32_t> IdentToInt(TIdentMap Map, std::string_view Name);
// The first name of Value; nullopt when it has none.
std::optional<std::string_view> IntToIdent(TIdentMap Map, std::int32_t Value);

}  // namespace glimra
