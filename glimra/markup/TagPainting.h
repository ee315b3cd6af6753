#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "glimra/glimra_export.h"
#include "glimra/markup/RenderState.h"
#include "glimra/platform/Graphics.h"

namespace glimra {

class TBitmap;

// Saves the pen colour in the render state, sets another, and puts the saved
// one back on every exit.
class GLIMRA_EXPORT TPenColorScope {
 public:
  TPenColorScope(TCanvas& Canvas, TRenderState& State, TColor Color);
  ~TPenColorScope();
  TPenColorScope(const TPenColorScope&) = delete;
  TPenColorScope& operator=(const TPenColorScope&) = delete;

 private:
  TCanvas& canvas_;
  TRenderState& state_;
};

// Bitmap at its natural size in rows and columns from Bounds' top-left
// corner, as far as Bounds reaches; only the tiles the device can show are
// drawn, and a bitmap without pixels draws none.
GLIMRA_EXPORT void DrawTiled(TCanvas& Canvas, const TRect& Bounds, TBitmap& Bitmap);

// A black line of the pen's width and style from (Left, Y) to (Right, Y),
// the end point excluded.
GLIMRA_EXPORT void DrawRuleLine(TCanvas& Canvas, TRenderState& State, std::int32_t Left,
                                std::int32_t Right, std::int32_t Y);

// The BODY background picture: Value is the attribute's value; a "file://"
// path naming an existing file is loaded and tiled over State.Bounds, clipped
// to it. The canvas is left without a clip region on every exit.
GLIMRA_EXPORT void DrawBodyBackground(TCanvas& Canvas, TRenderState& State, std::string_view Value);

// The BODY background colour: the brush takes the colour value, becomes the
// brush a closing FONT returns to, and fills State.Bounds with an outline of
// the same colour.
GLIMRA_EXPORT void FillBodyColor(TCanvas& Canvas, TRenderState& State, std::string_view Value);

}  // namespace glimra
