#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "glimra/glimra_export.h"

namespace glimra {

// Decodes the entities "&lt;", "&gt;", "&amp;" and "&quot;" (any case) of one
// text run into Decoded, with exactly the result of repeated ReplaceEntity
// calls in that order from the start of the run, but in one forward scan.
// Returns the entity cursor as that loop leaves it (0 when nothing changed).
GLIMRA_EXPORT std::int32_t DecodeEntities(std::string_view Run, std::string& Decoded);

}  // namespace glimra
