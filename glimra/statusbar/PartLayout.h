#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "glimra/glimra_export.h"
#include "glimra/platform/Messages.h"
#include "glimra/statusbar/GlimraPanels.h"

namespace glimra {

// The native window takes at most this many parts; panels after them never
// get one.
inline constexpr std::int32_t kMaxPanelParts = 128;

// Right edges of the parts for panels of these widths: running sums that
// wrap around in 32 bits as the native window's arithmetic does, and -1 for
// the last part, which always runs to the right border. No widths give the
// single part -1.
GLIMRA_EXPORT std::vector<std::int32_t> PartEdges(std::span<const std::int32_t> Widths);

// Drawing flags of SB_SETTEXT for a panel: its border, and owner drawing for
// the styles the bar paints itself.
GLIMRA_EXPORT UINT PanelTextFlags(TGlimraPanelBevel Bevel, TGlimraPanelStyle Style);
GLIMRA_EXPORT bool IsOwnerDrawnStyle(TGlimraPanelStyle Style);

// The tabs the native window reads as centring (one) or right alignment (two).
GLIMRA_EXPORT std::string_view AlignmentPrefix(TAlignment Alignment);

// What SB_SETTEXT carries for a panel: the alignment prefix and its text.
GLIMRA_EXPORT std::string PanelSendText(const TGlimraPanel& Panel);

}  // namespace glimra
