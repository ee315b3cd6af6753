#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "glimra/platform/Graphics.h"
#include "glimra/platform/Types.h"

namespace glimra {

class TCustomImageList;
class TPictureSources;

// Renders markup into Bounds of Canvas, measures it (MeasureOnly), or finds
// the link under (HitX, HitY) (HitTest). Returns true when a second pass found
// a link under the point inside that line's band; AnchorHit then holds its
// href. AnchorHit is not cleared on entry; PlainText is. Errors raised by tags
// pass through unchanged, after every font of the call has been released.
// Pictures, when given, says how files and resources are read and holds the
// named pictures; without it they are Windows bitmaps and there are no names.
bool RenderMarkup(TCanvas& Canvas, std::string_view Markup, TRect Bounds, TCustomImageList* Images,
                  std::int32_t HitX, std::int32_t HitY, bool HitTest, bool MeasureOnly,
                  bool ScaleImages, bool KeepColors, bool BlinkOn, double ImageScale,
                  TColor LinkColor, std::string& AnchorHit, std::string& PlainText,
                  std::int32_t& ExtentX, std::int32_t& ExtentY,
                  const TPictureSources* Pictures = nullptr);

// A link as a hit test in Bounds sees it: its href, its text as drawn
// (entities decoded, hidden blinking text included) and the boxes of its
// runs, line by line. Hit-testing finds the link at every point strictly
// inside one of its boxes and at no point outside all of them.
struct TMarkupLink {
  std::string Href;
  std::string Text;
  std::vector<TRect> Boxes;
};

// The links of Markup laid out in Bounds as the bar's hit test lays it out
// (KeepColors, BlinkOn, unscaled images), in the order of the markup; one
// entry for each opening link tag whose text a line's hit-test pass meets. Nothing
// is drawn; errors raised by tags pass through as RenderMarkup's do.
std::vector<TMarkupLink> MarkupLinks(TCanvas& Canvas, std::string_view Markup, TRect Bounds,
                                     TCustomImageList* Images, TColor LinkColor,
                                     const TPictureSources* Pictures = nullptr);

}  // namespace glimra
