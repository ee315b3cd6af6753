#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "glimra/glimra_export.h"
#include "glimra/markup/MarkupScan.h"
#include "glimra/markup/RenderState.h"
#include "glimra/markup/VisualLine.h"
#include "glimra/platform/Graphics.h"
#include "glimra/platform/Types.h"

namespace glimra {

// Lays out one visual line: takes runs and tags from the front of Markup
// until the line is full or ends, measuring and hit-testing them
// (MeasureMode) or drawing them. Markup is a cursor over text that outlives
// the call; Consumed becomes the prefix of it that the line took, every
// placed run as written and every consumed tag, and is what a second pass
// replays.
GLIMRA_EXPORT void RenderMarkupLine(TCanvas& Canvas, std::string_view& Markup, TRect Area,
                                    bool MeasureMode, std::int32_t& LineWidth,
                                    std::int32_t& LineHeight, std::int32_t& SubExtra,
                                    std::int32_t& SupExtra, std::int32_t& ValignOffset,
                                    std::uint8_t& LineAlignment, std::int32_t HitX,
                                    std::int32_t HitY, bool& LineHit, std::string_view& Consumed,
                                    TRenderState& State);

// What one pass needs beyond the line's own values. Scan answers the
// searches for the next '<', ' ' and '>' and must only see views that move
// forward; HrefBackup, when set, receives AnchorHref as it stood before the
// pass's first link tag, and HrefSaved says whether it did.
//
// Complex says, after a pass, whether a run it cut holds text that needs
// Qt's text layout (NeedsTextLayout). Visual, when set, makes a second pass
// collect its runs in logical order and draw or hit-test them at the line's
// end in visual order.
struct GLIMRA_EXPORT TLinePass {
  TMarkupScan* Scan = nullptr;
  std::string* HrefBackup = nullptr;
  bool HrefSaved = false;
  bool Complex = false;
  TVisualLine* Visual = nullptr;
};

// The same with the per-line values in one record, as the document renderer
// holds them.
GLIMRA_EXPORT void RenderMarkupLine(TCanvas& Canvas, std::string_view& Markup, TRect Area,
                                    bool MeasureMode, TLineValues& Values, std::int32_t HitX,
                                    std::int32_t HitY, std::string_view& Consumed,
                                    TRenderState& State, TLinePass& Pass);

// Left edge of a line's second pass in LineRect for Alignment (0 left, 1
// right, 2 centre); a centred line wider than its room sticks out on both
// sides by about the same amount, the odd pixel on the left.
GLIMRA_EXPORT std::int32_t AlignedLeft(const TRect& LineRect, std::uint8_t Alignment,
                                       std::int32_t LineWidth);

}  // namespace glimra
