/*
 * Turns a mouse position over the native status window into a part index and the link under it,
 * and picks out the links meant for the desktop's opener. Nothing is remembered between calls:
 * part rectangles are asked from the window each time, and a link is found by running the markup
 * renderer again in hit-test mode.
 */
#include "glimra/statusbar/PanelLinks.h"

#include "glimra/markup/RenderMarkup.h"
#include "glimra/markup/TextHelpers.h"
#include "glimra/platform/Classes.h"
#include "glimra/platform/CommCtrl.h"
#include "glimra/platform/Window.h"

namespace glimra {

TRect PartRect(HWND Window, std::int32_t Index) {
  TRect rect{0, 0, -1, -1};
  SendMessageA(Window, SB_GETRECT, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&rect));
  return rect;
}

std::int32_t PartAtX(HWND Window, std::int32_t Count, std::int32_t X) {
  for (std::int32_t i = 0; i < Count; ++i) {
    const TRect rect = PartRect(Window, i);
    if (rect.Left <= X && X <= rect.Right) return i;
  }
  return -1;
}

std::string LinkAtPoint(TCanvas& Canvas, std::string_view Markup, const TRect& Bounds,
                        TCustomImageList* Images, TColor LinkColor, TPoint At,
                        std::exception_ptr* Error, const TPictureSources* Pictures) {
  std::string anchor;
  std::string plain;
  std::int32_t extentX = 0;
  std::int32_t extentY = 0;
  try {
    // Bounds and the scale of 1.0 have to match what PaintFormattedPanel uses, or links would be
    // found beside where they are drawn.
    const bool hit = RenderMarkup(Canvas, Markup, Bounds, Images, At.x, At.y, /*HitTest=*/true,
                                  /*MeasureOnly=*/false, /*ScaleImages=*/false,
                                  /*KeepColors=*/true, /*BlinkOn=*/true, 1.0, LinkColor, anchor,
                                  plain, extentX, extentY, Pictures);
    return hit ? anchor : std::string();
  } catch (...) {
    if (!Error) throw;
    // The renderer records a hit as soon as it meets it.
    *Error = std::current_exception();
    // anchor is declared outside the try block, so what was stored before the throw is still
    // there.
    return anchor;
  }
}

bool OpensThroughShell(std::string_view Href) {
  return StartsWithNoCase(Href, "http://") || StartsWithNoCase(Href, "https://") ||
         Href.starts_with("mailto:");
}

}  // namespace glimra
