#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "glimra/glimra_export.h"
#include "glimra/platform/Types.h"

namespace glimra {

// Positions are 1-based; 0 means "not found". Case folding touches the ASCII
// letters only.
GLIMRA_EXPORT std::int32_t PosNoCase(std::string_view Sub, std::string_view S);
GLIMRA_EXPORT std::int32_t PosNoCaseAfter(std::string_view Sub, std::string_view S,
                                          std::int32_t After);
// PosNoCase(Prefix, S) == 1, without searching past the prefix.
GLIMRA_EXPORT bool StartsWithNoCase(std::string_view S, std::string_view Prefix);

GLIMRA_EXPORT bool ReplaceEntity(std::string_view Entity, std::string_view Replacement,
                                 std::string& Run, std::int32_t& After);

GLIMRA_EXPORT TColor ColorFromName(std::string_view Name);
GLIMRA_EXPORT std::int32_t HexByte(std::string_view Pair);
GLIMRA_EXPORT TColor ColorFromHex(std::string_view Value);

GLIMRA_EXPORT bool PathIsFolder(const std::string& Path);

}  // namespace glimra
