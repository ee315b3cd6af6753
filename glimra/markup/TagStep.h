#pragma once

#include "glimra/markup/RenderState.h"
#include "glimra/platform/Graphics.h"

namespace glimra {

// The tag step: runs the handler of the tag at the front of Line.Markup. It
// neither removes the tag nor adds to the line's taken text.
void ApplyTag(TCanvas& Canvas, TRenderState& State, TLineValues& Values, TLineContext& Line);

}  // namespace glimra
