#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "glimra/glimra_export.h"
#include "glimra/platform/Classes.h"
#include "glimra/platform/Graphics.h"
#include "glimra/platform/Messages.h"
#include "glimra/platform/Types.h"
#include "glimra/statusbar/GlimraPanels.h"

namespace glimra {

class TCustomImageList;
class TPictureSources;

// Holds one draw request's device for the painting of one panel: saves the
// device state, locks the canvas and attaches it to the device. Leaving the
// scope, also by an error, detaches the canvas, unlocks it and restores the
// device state, in that order. A canvas that belongs to a component is left
// alone when a handler has destroyed the component meanwhile; the device,
// which the draw request owns, is restored all the same.
class GLIMRA_EXPORT TPanelDrawScope {
 public:
  TPanelDrawScope(TCanvas& Canvas, HDC Device);
  TPanelDrawScope(TCanvas& Canvas, HDC Device, const TComponent& CanvasOwner);
  ~TPanelDrawScope();
  TPanelDrawScope(const TPanelDrawScope&) = delete;
  TPanelDrawScope& operator=(const TPanelDrawScope&) = delete;

 private:
  TCanvas& canvas_;
  HDC device_;
  int savedLevel_;
  std::optional<TAliveGuard> owner_;
};

// Puts the canvas into the state every panel is painted from: the control's
// font and a solid button-face brush, whatever the control's colour.
GLIMRA_EXPORT void PreparePanelCanvas(TCanvas& Canvas, const TFont& Font);

// A formatted panel: its markup drawn into Rect.
GLIMRA_EXPORT void PaintFormattedPanel(TCanvas& Canvas, std::string_view Markup, const TRect& Rect,
                                       TCustomImageList* Images, bool BlinkOn, TColor LinkColor,
                                       const TPictureSources* Pictures = nullptr);

// The text a progress bar shows for its indication.
GLIMRA_EXPORT std::string ProgressText(TProgressIndication Indication, std::int32_t Position);

// Pixels of an inner width Width that the done part covers: Width times
// Position in 32-bit arithmetic that wraps, divided by Max - Min (by Position
// when that is 0), the nearest integer with halves to even. It is not bounded
// by Width. Zero divided by zero fills nothing.
GLIMRA_EXPORT std::int64_t ProgressFill(std::int32_t Width, std::int32_t Min, std::int32_t Max,
                                        std::int32_t Position);

// Offset that centres Extent in Space: half of the signed difference,
// rounded toward minus infinity, so an overhang is shared by both sides.
GLIMRA_EXPORT std::int32_t CentreOffset(std::int32_t Space, std::int32_t Extent);

// Where a progress bar's pieces go inside a part's rectangle.
struct GLIMRA_EXPORT TProgressLayout {
  TRect Bar;  // the part shrunk by two pixels on every side
  // The done and the rest part of Bar. A fill outside the bar is bounded by
  // it, so that one of them is the whole bar and the other empty.
  TRect Done;
  TRect Rest;
  std::string Text;
  // Top-left corner of the text, centred on Bar whatever the fill.
  TPoint TextAt;
};

GLIMRA_EXPORT TProgressLayout LayoutProgress(const TRect& Rect, const TProgressStyle& Progress,
                                             std::int32_t TextWidth, std::int32_t TextHeight);

// The text over the undone part: the background with its colour bits
// inverted and its system-colour marker kept.
GLIMRA_EXPORT TColor InvertedTextColor(TColor BackGround);

// A progress panel into Rect: the done part in Color with the text in
// TextColor, the rest in BackGround with the inverted text colour, and two
// rings of the canvas's brush colour (the button face) around the bar.
GLIMRA_EXPORT void PaintProgressPanel(TCanvas& Canvas, const TProgressStyle& Progress,
                                      const TRect& Rect);

}  // namespace glimra
