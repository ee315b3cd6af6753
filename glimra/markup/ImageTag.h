#pragma once

#include "glimra/glimra_export.h"
#include "glimra/markup/RenderState.h"
#include "glimra/platform/Graphics.h"

namespace glimra {

class TBitmap;

// The image branch of the tag step; Line.Markup begins with "<IMG" in any case.
GLIMRA_EXPORT void ApplyImageTag(TCanvas& Canvas, TRenderState& State, TLineValues& Values,
                                 TLineContext& Line);

// Draws the whole bitmap scaled into Rect, as an opaque copy; a bitmap with
// an alpha channel is blended instead.
GLIMRA_EXPORT void StretchDrawBitmap(TCanvas& Canvas, const TRect& Rect, TBitmap& Bitmap);

// Draws (or only sizes) the shell's small or large icon for Path at (X, Y).
GLIMRA_EXPORT void DrawShellIcon(TCanvas& Canvas, std::int32_t X, std::int32_t Y,
                                 const std::string& Path, bool Large, bool Draw, bool Stretch,
                                 double Scale, TPoint& Size);

}  // namespace glimra
