#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "glimra/glimra_export.h"
#include "glimra/markup/VisualLine.h"
#include "glimra/platform/Graphics.h"
#include "glimra/platform/Types.h"
#include "glimra/platform/WinApi.h"

namespace glimra {

class TCustomImageList;
class TPictureSources;
struct TMarkupLink;

// State of one RenderMarkup call, shared by the line renderer and the tag
// handlers. The outputs refer to the caller's variables, so that whatever was
// written before an error stays written.
struct GLIMRA_EXPORT TRenderState {
  TRenderState(std::string& anchorHit, std::string& plainText, std::int32_t& extentX)
      : AnchorHit(anchorHit), PlainText(plainText), ExtentX(extentX) {}

  TRect Bounds;
  TCustomImageList* Images = nullptr;
  // Readers and named pictures; null reads bitmaps and knows no names.
  const TPictureSources* Pictures = nullptr;
  bool ScaleImages = false;
  double ImageScale = 1.0;
  bool KeepColors = false;
  bool BlinkOn = false;
  TColor LinkColor = clBlue;

  std::string& AnchorHit;
  std::string& PlainText;
  std::int32_t& ExtentX;

  TFont BaseFont;
  TColor BaseBrushColor = clWhite;
  bool InAnchor = false;
  std::string AnchorHref;
  bool SubActive = false;
  bool SupActive = false;
  HRGN ClipRegion = 0;
  TColor SavedPenColor = clBlack;
  std::int32_t ImageWidth = 0;
  std::int32_t ImageHeight = 0;
  std::int32_t EntityCursor = 0;
  // The paragraph's direction: right to left when the canvas reads right to
  // left (ETO_RTLREADING) or the text's first strong character is.
  bool RightToLeft = false;
  // The faces FONT tags have named so far, in capitals (markup/TagStep).
  std::vector<std::string> Faces;

  // Set only while a second pass of MarkupLinks runs: the links met so far,
  // and the line's band, outside which the hit test finds nothing.
  // Where the line's order puts its stretches without text, for the
  // pictures drawn in them; empty when they stay where they were laid out.
  std::vector<TVisualGap> Gaps;

  std::vector<TMarkupLink>* Links = nullptr;
  std::int32_t LinkBandTop = 0;
  std::int32_t LinkBandBottom = 0;
};

// While MarkupLinks runs, adds Box (cut to the line's band) and Text to the
// link being laid out; otherwise does nothing.
GLIMRA_EXPORT void AddLinkBox(TRenderState& State, TRect Box, std::string_view Text);

// The per-line values that the document renderer owns and hands to each pass.
struct GLIMRA_EXPORT TLineValues {
  std::int32_t LineWidth = 0;
  std::int32_t LineHeight = 0;
  std::int32_t SubExtra = 0;
  std::int32_t SupExtra = 0;
  std::int32_t ValignOffset = 0;
  std::uint8_t LineAlignment = 0;  // 0 left, 1 right, 2 centre
  bool LineHit = false;
};

// The working values of one line pass that tag handlers may read and change.
struct GLIMRA_EXPORT TLineContext {
  TRect Area;
  bool MeasureMode = true;
  std::int32_t HitX = 0;
  std::int32_t HitY = 0;
  TRect WorkRect;
  bool StopLine = false;
  bool ImageDeferred = false;

  // The remaining markup, beginning with "<", and the offset of its first
  // ">" (npos when it holds none), found once by the line renderer.
  std::string_view Markup;
  std::size_t TagEnd = std::string_view::npos;
};

}  // namespace glimra
