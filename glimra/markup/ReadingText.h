#pragma once

#include <string>
#include <string_view>

#include "glimra/glimra_export.h"

namespace glimra {

// The text of markup as a reader should say it: tags left out, entities
// decoded as the renderer decodes them, blinking text whether shown or not,
// each line break and rule a space, and white space collapsed. A tag that
// never closes takes the rest of the markup with it, as in the renderer.
GLIMRA_EXPORT std::string ReadingText(std::string_view Markup);

// Text with each run of white space made one space and none at either end.
GLIMRA_EXPORT std::string CollapseWhiteSpace(std::string_view Text);

}  // namespace glimra
