// Markup of any bytes draws, hit-tests and measures without a fault; the
// only errors it may raise are the platform's own. The last bytes of the
// input choose the mode, the flags, the code page, the scale, the rectangle
// and the point, and whether the image list is there; the rest is the markup, so that a
// plain markup file is a seed.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "fuzz/FuzzApplication.h"
#include "glimra/markup/RenderMarkup.h"
#include "glimra/platform/Bitmap.h"
#include "glimra/platform/CodePage.h"
#include "glimra/platform/ImageList.h"
#include "glimra/platform/SysUtils.h"

namespace {

using namespace glimra;

// Three cells of 16 x 16 from the sample resource, made once.
TImageList& Images() {
  static TImageList images(nullptr);
  static const bool filled = [] {
    TBitmap strip;
    strip.LoadFromResourceName(HInstance, "SAMPLE");
    images.Add(strip, nullptr);
    images.Add(strip, nullptr);
    return true;
  }();
  static_cast<void>(filled);
  return images;
}

double Scale(FuzzedDataProvider& in) {
  // Mostly ordinary factors, now and then one at the edges of the numbers.
  static constexpr double kEdges[] = {
      0.0, -1.0, 1e-9, 1e300, std::numeric_limits<double>::infinity(), -0.5, 0.5};
  if (in.ConsumeIntegralInRange(0, 7) == 0) return in.PickValueInArray(kEdges);
  return in.ConsumeFloatingPointInRange(0.0, 8.0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::StartApplication(argc, argv);
  Images();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const bool hitTest = in.ConsumeBool();
  const bool measureOnly = in.ConsumeBool();
  const bool scaleImages = in.ConsumeBool();
  const bool keepColors = in.ConsumeBool();
  const bool blinkOn = in.ConsumeBool();
  const bool withImages = in.ConsumeBool();
  SetAnsiCodePage(in.ConsumeBool() ? TCodePage::Windows1252 : TCodePage::Utf8);
  const double scale = Scale(in);
  const std::int32_t width = in.ConsumeIntegralInRange(1, 320);
  const std::int32_t height = in.ConsumeIntegralInRange(1, 60);
  const std::int32_t left = in.ConsumeIntegralInRange(-40, 40);
  const std::int32_t top = in.ConsumeIntegralInRange(-20, 20);
  const std::int32_t hitX = in.ConsumeIntegral<std::int16_t>();
  const std::int32_t hitY = in.ConsumeIntegral<std::int16_t>();
  const std::string markup = in.ConsumeRemainingBytesAsString();

  TBitmap bitmap;
  bitmap.SetSize(width, height);
  std::string anchor, plain;
  std::int32_t extentX = 0, extentY = 0;
  try {
    RenderMarkup(bitmap.Canvas(), markup, Rect(left, top, left + width, top + height),
                 withImages ? &Images() : nullptr, hitX, hitY, hitTest, measureOnly, scaleImages,
                 keepColors, blinkOn, scale, clBlue, anchor, plain, extentX, extentY);
  } catch (const Exception&) {
  }
  return 0;
}
