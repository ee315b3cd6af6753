#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "glimra/platform/Graphics.h"
#include "glimra/platform/Types.h"

namespace glimra {

class TCustomImageList;

// Renders markup into Bounds of Canvas, measures it (MeasureOnly), or finds
// the link under (HitX, HitY) (HitTest). Returns true when a second pass found
// a link under the point inside that line's band; AnchorHit then holds its
// href. AnchorHit is not cleared on entry; PlainText is. Errors raised by tags
// pass through unchanged, after every font of the call has been released.
bool RenderMarkup(TCanvas& Canvas, std::string_view Markup, TRect Bounds, TCustomImageList* Images,
                  std::int32_t HitX, std::int32_t HitY, bool HitTest, bool MeasureOnly,
                  bool ScaleImages, bool KeepColors, bool BlinkOn, double ImageScale,
                  TColor LinkColor, std::string& AnchorHit, std::string& PlainText,
                  std::int32_t& ExtentX, std::int32_t& ExtentY);

}  // namespace glimra
