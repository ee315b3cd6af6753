#pragma once

#include <QPainter>

#include "glimra/glimra_export.h"

namespace glimra {

// Saves a painter's state and restores it however the drawing ends, so that
// a drawing call leaves the device as it found it.
class GLIMRA_EXPORT TPainterState {
 public:
  explicit TPainterState(QPainter& painter) : painter_(painter) { painter_.save(); }
  TPainterState(const TPainterState&) = delete;
  TPainterState& operator=(const TPainterState&) = delete;
  ~TPainterState() { painter_.restore(); }

 private:
  QPainter& painter_;
};

}  // namespace glimra
