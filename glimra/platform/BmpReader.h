#pragma once

#include <QImage>
#include <cstdint>
#include <span>

#include "glimra/glimra_export.h"

namespace glimra {

// Decodes a Windows bitmap file held in memory. The header is not trusted:
// anything that is not a readable bitmap, or that does not fit in the bytes
// given, or whose picture exceeds the picture budget (PictureBudget), raises
// EInvalidGraphic "Bitmap image is not valid".
GLIMRA_EXPORT QImage DecodeWindowsBitmap(std::span<const std::uint8_t> bytes);

}  // namespace glimra
