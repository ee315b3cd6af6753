#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "glimra/platform/Types.h"

namespace glimra {

// Positions are 1-based; 0 means "not found". Case folding touches the ASCII
// letters only.
std::int32_t PosNoCase(std::string_view Sub, std::string_view S);
std::int32_t PosNoCaseAfter(std::string_view Sub, std::string_view S, std::int32_t After);
// PosNoCase(Prefix, S) == 1, without searching past the prefix.
bool StartsWithNoCase(std::string_view S, std::string_view Prefix);

bool ReplaceEntity(std::string_view Entity, std::string_view Replacement, std::string& Run,
                   std::int32_t& After);

TColor ColorFromName(std::string_view Name);
std::int32_t HexByte(std::string_view Pair);
TColor ColorFromHex(std::string_view Value);

bool PathIsFolder(const std::string& Path);

}  // namespace glimra
