#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "glimra/glimra_export.h"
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
GLIMRA_EXPORT bool RenderMarkup(TCanvas& Canvas, std::string_view Markup, TRect Bounds,
                                TCustomImageList* Images, std::int32_t HitX, std::int32_t HitY,
                                bool HitTest, bool MeasureOnly, bool ScaleImages, bool KeepColors,
                                bool BlinkOn, double ImageScale, TColor LinkColor,
                                std::string& AnchorHit, std::string& PlainText,
                                std::int32_t& ExtentX, std::int32_t& ExtentY,
                                const TPictureSources* Pictures = nullptr);

// A link as a hit test in Bounds sees it: its href, its text as drawn
// (entities decoded, hidden blinking text included) and the boxes of its
// runs, line by line. Hit-testing finds the link at every point strictly
// inside one of its boxes and at no point outside all of them.
struct GLIMRA_EXPORT TMarkupLink {
  std::string Href;
  std::string Text;
  std::vector<TRect> Boxes;
};

// The links of Markup laid out in Bounds as the bar's hit test lays it out
// (KeepColors, BlinkOn, unscaled images), in the order of the markup; one
// entry for each opening link tag whose text a line's hit-test pass meets. Nothing
// is drawn; errors raised by tags pass through as RenderMarkup's do. With
// Error given, markup that fails part way does not raise: the links laid out
// before the failure are the answer, as a paint draws what came before it
// (the failing line is measured first, so none of it shows), and the error
// lands in Error.
GLIMRA_EXPORT std::vector<TMarkupLink> MarkupLinks(TCanvas& Canvas, std::string_view Markup,
                                                   TRect Bounds, TCustomImageList* Images,
                                                   TColor LinkColor,
                                                   std::exception_ptr* Error = nullptr,
                                                   const TPictureSources* Pictures = nullptr);

// How many documents RenderMarkup and MarkupLinks have laid out in this
// process: what callers that keep layouts are measured by.
GLIMRA_EXPORT std::uint64_t DocumentLayouts();

}  // namespace glimra
