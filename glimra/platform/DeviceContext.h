#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QRect>
#include <QRegion>
#include <QTransform>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "glimra/glimra_export.h"
#include "glimra/platform/TextCache.h"
#include "glimra/platform/Types.h"

class QPainter;
class QPaintDevice;

namespace glimra {

enum : int { TRANSPARENT = 1, OPAQUE = 2 };

// The device-context stand-in: a paint device with a QPainter on it, and the
// GDI state that drawing calls read. Colours are kept as TColor and resolved
// when something is drawn.
class GLIMRA_EXPORT TDeviceContext {
 public:
  struct PenState {
    TColor color = clBlack;
    std::int32_t width = 1;
    std::uint8_t style = 0;  // TPenStyle
  };
  struct BrushState {
    TColor color = clWhite;
    std::uint8_t style = 0;  // TBrushStyle
  };
  struct State {
    TColor textColor = clBlack;
    TColor bkColor = clWhite;
    int bkMode = OPAQUE;
    QFont font;
    PenState pen;
    BrushState brush;
    TPoint position;
    std::optional<QRegion> clip;  // none: output is not clipped
  };

  // A context that paints on device with a painter of its own, begun when the
  // first drawing call needs it.
  explicit TDeviceContext(QPaintDevice& device);
  // A context over a painter that someone else began, as during a paint event.
  explicit TDeviceContext(QPainter& painter);
  TDeviceContext(const TDeviceContext&) = delete;
  TDeviceContext& operator=(const TDeviceContext&) = delete;
  ~TDeviceContext();

  State& Current() { return state_; }
  const State& Current() const { return state_; }

  // The painter with the clip region of the current state applied. A device
  // without pixels gets a one-pixel scratch picture, so that drawing on an
  // empty bitmap goes nowhere instead of failing.
  QPainter& Painter();
  // Metrics of the current state's font, kept until the font is replaced.
  // Measuring needs no painter.
  const TFontFacts& FontFacts();
  // The scale of the device that text is shaped for, with the current font.
  const TDeviceScale& Scale() {
    FontFacts();
    return scale_;
  }
  // Whether a painter was begun or borrowed; measuring and hit-testing never
  // begin one.
  bool Painting() const { return painter_ != nullptr; }
  QPaintDevice* Device() const { return device_; }
  // The part of the device that drawing can reach, in logical coordinates:
  // the device's pixels under the painter's transform, within the clip.
  QRect VisibleArea();
  // What a paint event covers, in the window's coordinates as the event gives
  // it: drawing elsewhere keeps what the device shows. A context that no
  // paint made covers its whole device.
  void SetPaintRegion(QRegion region);
  // Whether drawing inside rect (logical coordinates) can change a pixel: it
  // meets the device, the clip region and what the paint covers.
  bool Reaches(const QRect& rect);
  // Ends an own painter so that the device can be read or resized; the next
  // drawing call begins a new one.
  void Flush();

  // SaveDC and RestoreDC: Save returns the level of the saved state (1 for
  // the first). A positive level restores that saved state and drops it and
  // every newer one; a negative one counts back from the newest (-1).
  int Save();
  bool Restore(int level);

 private:
  void Begin();
  void ApplyClip();

  QPaintDevice* device_ = nullptr;
  std::unique_ptr<QPainter> ownPainter_;
  QPainter* painter_ = nullptr;
  State state_;
  std::vector<State> saved_;
  // A borrowed painter keeps the clip its owner gave it; ours is intersected
  // with it and it is put back on destruction.
  std::optional<QRegion> baseClip_;
  bool borrowed_ = false;
  std::optional<QRegion> appliedClip_;
  std::optional<QRegion> paintRegion_;
  // The inverse of the painter's transform when the paint's region was
  // given: it maps the device back to the window's coordinates (those of the
  // region), worked out once for every part the paint asks about.
  QTransform windowFromDevice_;
  bool clipApplied_ = false;
  QImage scratch_;
  // The metrics of the last few fonts, newest first: markup switches back
  // and forth between a few fonts for every run.
  struct TKnownFont {
    QFont Font;
    std::shared_ptr<const TFontFacts> Facts;
  };
  std::array<TKnownFont, 4> knownFonts_;
  std::uint64_t factsEpoch_ = 0;
  TDeviceScale scale_;
};

using HDC = TDeviceContext*;

// Device pixels per logical pixel of what the painter paints on: the picture
// itself when a widget's painting is redirected into one, as a grab or a
// render does.
GLIMRA_EXPORT qreal PainterPixelRatio(const QPainter& painter);

// A rectangle given by its edges (right and bottom exclusive) as Qt takes it:
// coordinates are brought within +-2^26 so that Qt's int arithmetic cannot
// overflow, and an inverted rectangle is empty.
GLIMRA_EXPORT QRect DeviceRect(std::int64_t left, std::int64_t top, std::int64_t right,
                               std::int64_t bottom);
inline QRect DeviceRect(const TRect& rect) {
  return DeviceRect(rect.Left, rect.Top, rect.Right, rect.Bottom);
}

}  // namespace glimra
