/*
 * Translates panel settings into what the native status window takes: part edges, drawing flags
 * and text with its alignment prefix.
 */
#include "glimra/statusbar/PartLayout.h"

#include "glimra/platform/CommCtrl.h"

namespace glimra {

std::vector<std::int32_t> PartEdges(std::span<const std::int32_t> Widths) {
  if (Widths.empty()) return {-1};
  std::vector<std::int32_t> edges;
  edges.reserve(Widths.size());
  // Unsigned addition wraps by definition; the conversion back is modular.
  std::uint32_t sum = 0;
  // The last width is never read: 50, 60, 70 give the edges 50, 110, -1.
  for (std::size_t i = 0; i + 1 < Widths.size(); ++i) {
    sum += static_cast<std::uint32_t>(Widths[i]);
    edges.push_back(static_cast<std::int32_t>(sum));
  }
  edges.push_back(-1);
  return edges;
}

bool IsOwnerDrawnStyle(TGlimraPanelStyle Style) {
  return Style == psHTML || Style == psOwnerDraw || Style == psProgress;
}

UINT PanelTextFlags(TGlimraPanelBevel Bevel, TGlimraPanelStyle Style) {
  UINT flags = 0;
  // pbLowered adds no flag, because a sunken border is what SB_SETTEXT draws by default.
  if (Bevel == pbNone) flags |= SBT_NOBORDERS;
  if (Bevel == pbRaised) flags |= SBT_POPOUT;
  if (IsOwnerDrawnStyle(Style)) flags |= SBT_OWNERDRAW;
  return flags;
}

std::string_view AlignmentPrefix(TAlignment Alignment) {
  switch (Alignment) {
    case taRightJustify:
      return "\t\t";
    case taCenter:
      return "\t";
    case taLeftJustify:
      break;
  }
  // Left alignment needs no tab. The views returned point at literals, so they stay valid after
  // the call.
  return {};
}

std::string PanelSendText(const TGlimraPanel& Panel) {
  std::string text(AlignmentPrefix(Panel.Alignment()));
  text += Panel.Text();
  return text;
}

}  // namespace glimra
