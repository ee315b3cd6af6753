#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "glimra/glimra_export.h"
#include "glimra/platform/Graphics.h"
#include "glimra/platform/Messages.h"
#include "glimra/platform/Types.h"

namespace glimra {

class TCustomImageList;
class TPictureSources;

// Asks the status window for a part's rectangle. A part the window does not
// know leaves an inverted rectangle, which no position lies in.
GLIMRA_EXPORT TRect PartRect(HWND Window, std::int32_t Index);

// The first of the parts 0 .. Count - 1 whose rectangle holds X, both edges
// included, or -1. Only X is compared, so the lower index wins a shared edge.
GLIMRA_EXPORT std::int32_t PartAtX(HWND Window, std::int32_t Count, std::int32_t X);

// The href of the link that Markup, laid out in Bounds as a panel paint lays
// it out, has under At; empty when there is none. Nothing is drawn.
// With Error given, markup that fails part way does not raise: the answer is
// the link drawn before the failure under At (a line that fails is not drawn
// at all), and the error lands in Error.
GLIMRA_EXPORT std::string LinkAtPoint(TCanvas& Canvas, std::string_view Markup, const TRect& Bounds,
                                      TCustomImageList* Images, TColor LinkColor, TPoint At,
                                      std::exception_ptr* Error = nullptr,
                                      const TPictureSources* Pictures = nullptr);

// Web and mail addresses go to the desktop's opener; everything else is the
// application's to handle. Only an href that begins with "http://",
// "https://" or "mailto:" (in any letter case) qualifies: other schemes
// and local files could run programs, and a relative path may contain "://".
GLIMRA_EXPORT bool OpensThroughShell(std::string_view Href);

}  // namespace glimra
