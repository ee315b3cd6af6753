#pragma once

#include <QFont>
#include <QRegion>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Types.h"

class QPainter;
class QPaintDevice;

namespace glimra {

enum : int { TRANSPARENT = 1, OPAQUE = 2 };

// The device-context stand-in: a paint device with a QPainter on it, and the
// GDI state that drawing calls read. Colours are kept as TColor and resolved
// when something is drawn.
class TDeviceContext {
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

  // The painter with the clip region of the current state applied.
  QPainter& Painter();
  QPaintDevice* Device() const { return device_; }
  // Ends an own painter so that the device can be read or resized; the next
  // drawing call begins a new one.
  void Flush();

  // SaveDC and RestoreDC: a positive level restores that saved state, a
  // negative one counts back from the newest.
  int Save();
  bool Restore(int level);

 private:
  void ApplyClip();

  QPaintDevice* device_ = nullptr;
  std::unique_ptr<QPainter> ownPainter_;
  QPainter* painter_ = nullptr;
  State state_;
  std::vector<State> saved_;
};

using HDC = TDeviceContext*;

}  // namespace glimra
