// What the bar sends for its panels: part edges, drawing flags and texts.
#include "glimra/statusbar/PartLayout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "glimra/platform/CommCtrl.h"
#include "glimra/statusbar/GlimraPanels.h"

namespace glimra {
namespace {

using Edges = std::vector<std::int32_t>;

// Pins the three values derived from panels for the status bar control: the right edge of each
// part, the drawing flags and the text with its alignment prefix. Each function is called
// directly, without a bar or a window. The edges come from the widths alone, the flags from bevel
// and style, and the text from the panel itself.
TEST(PartEdges, RunningSumsWithTheLastPartToTheBorder) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  struct Case {
    const char* name;
    Edges widths, edges;
  };
  // Each edge adds its width to the one before: 28, 28 + 130 = 158, 158 + 40 = 198. The last width
  // is ignored, because -1 tells the control to extend that part to the border; even no panels
  // give one such part.
  const Case cases[] = {
      {"none", {}, {-1}},
      {"one", {100}, {-1}},
      {"four", {28, 130, 40, 60}, {28, 158, 198, -1}},
      {"negative widths decrease", {30, -50, 10}, {30, -20, -1}},
      {"sums wrap in 32 bits",
       {kMax, 1, 1, 5},
       {kMax, std::numeric_limits<std::int32_t>::min(),
        std::numeric_limits<std::int32_t>::min() + 1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PartEdges(c.widths), c.edges);
  }
}

TEST(PanelTextFlags, BorderFlagsAndOwnerDrawingByStyle) {
  EXPECT_EQ(PanelTextFlags(pbLowered, psText), 0u);
  EXPECT_EQ(PanelTextFlags(pbNone, psText), SBT_NOBORDERS);
  EXPECT_EQ(PanelTextFlags(pbRaised, psTime), SBT_POPOUT);
  for (TGlimraPanelStyle style : {psHTML, psOwnerDraw, psProgress})
    EXPECT_EQ(PanelTextFlags(pbRaised, style), SBT_POPOUT | SBT_OWNERDRAW) << int(style);
  for (TGlimraPanelStyle style : {psText, psTime, psDate, psNumLock, psCapsLock, psScrollLock})
    EXPECT_EQ(PanelTextFlags(pbLowered, style), 0u) << int(style);
}

// The control reads one leading tab as centred and two as right-aligned. The same panel goes
// through every step, so the prefix must be built afresh and not pile up.
TEST(PanelSendText, PrefixesTabsForTheAlignment) {
  TGlimraPanel panel;
  panel.SetText("abc");
  EXPECT_EQ(PanelSendText(panel), "abc");
  panel.SetAlignment(taCenter);
  EXPECT_EQ(PanelSendText(panel), "\tabc");
  panel.SetAlignment(taRightJustify);
  EXPECT_EQ(PanelSendText(panel), "\t\tabc");
  panel.SetStyle(psHTML);  // owner-drawn panels get the prefix too
  EXPECT_EQ(PanelSendText(panel), "\t\tabc");
}

}  // namespace
}  // namespace glimra
