#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "glimra/glimra_export.h"

namespace glimra {

// A name that a form description may use for an integer value.
struct GLIMRA_EXPORT TIdent {
  std::string_view Name;
  std::int32_t Value;
};

using TIdentMap = std::span<const TIdent>;

// The colour constants by their names (clBlack ... clWhite, clScrollBar ...
// clInfoBk, clNone, clDefault).
GLIMRA_EXPORT TIdentMap ColorIdents();
// The font character sets by their names (ANSI_CHARSET, DEFAULT_CHARSET, ...).
GLIMRA_EXPORT TIdentMap CharsetIdents();

// Case-insensitive (ASCII letters).
GLIMRA_EXPORT std::optional<std::int32_t> IdentToInt(TIdentMap Map, std::string_view Name);
// The first name of Value; nullopt when it has none.
GLIMRA_EXPORT std::optional<std::string_view> IntToIdent(TIdentMap Map, std::int32_t Value);

}  // namespace glimra
