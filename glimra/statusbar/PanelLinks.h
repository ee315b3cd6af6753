#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "glimra/platform/Graphics.h"
#include "glimra/platform/Messages.h"
#include "glimra/platform/Types.h"

namespace glimra {

class TCustomImageList;

// Asks the status window for a part's rectangle. A part the window does not
// know leaves an inverted rectangle, which no position lies in.
TRect PartRect(HWND Window, std::int32_t Index);

// The first of the parts 0 .. Count - 1 whose rectangle holds X, both edges
// included, or -1. Only X is compared, so the lower index wins a shared edge.
std::int32_t PartAtX(HWND Window, std::int32_t Count, std::int32_t X);

// The href of the link that Markup, laid out in Bounds as a panel paint lays
// it out, has under At; empty when there is none. Nothing is drawn.
std::string LinkAtPoint(TCanvas& Canvas, std::string_view Markup, const TRect& Bounds,
                        TCustomImageList* Images, TColor LinkColor, TPoint At);

// Web and mail addresses go to the shell; everything else is the
// application's to handle. The test is case-sensitive.
bool OpensThroughShell(std::string_view Href);

}  // namespace glimra
