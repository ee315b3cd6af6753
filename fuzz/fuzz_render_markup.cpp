// Markup of any bytes draws, hit-tests and measures without a fault; the
// only errors it may raise are the platform's own.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzApplication.h"
#include "glimra/markup/RenderMarkup.h"
#include "glimra/platform/Bitmap.h"
#include "glimra/platform/SysUtils.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  glimra::fuzz::StartApplication(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace glimra;
  const std::string_view markup(reinterpret_cast<const char*>(data), size);
  TBitmap bitmap;
  bitmap.SetSize(120, 40);
  for (const bool hitTest : {false, true}) {
    std::string anchor, plain;
    std::int32_t extentX = 0, extentY = 0;
    try {
      RenderMarkup(bitmap.Canvas(), markup, Rect(0, 0, 120, 40), nullptr, 30, 8, hitTest, false,
                   false, false, true, 1.0, clBlue, anchor, plain, extentX, extentY);
    } catch (const Exception&) {
    }
  }
  return 0;
}
