// Any bytes either decode into a picture within the size limits or raise
// "Bitmap image is not valid"; nothing else may happen.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/FuzzApplication.h"
#include "glimra/platform/BmpReader.h"
#include "glimra/platform/PictureBudget.h"
#include "glimra/platform/SysUtils.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  glimra::fuzz::StartApplication(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const QImage picture = glimra::DecodeWindowsBitmap(std::span(data, size));
    if (picture.isNull() || !glimra::FitsPictureBudget(picture.width(), picture.height()))
      __builtin_trap();
  } catch (const glimra::EInvalidGraphic&) {
  }
  return 0;
}
