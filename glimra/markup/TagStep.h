#pragma once

#include "glimra/glimra_export.h"
#include "glimra/markup/RenderState.h"
#include "glimra/platform/Graphics.h"

namespace glimra {

// The tag step: runs the handler of the tag at the front of Line.Markup. It
// neither removes the tag nor adds to the line's taken text.
GLIMRA_EXPORT void ApplyTag(TCanvas& Canvas, TRenderState& State, TLineValues& Values,
                            TLineContext& Line);

}  // namespace glimra
