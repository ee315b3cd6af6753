// Markup of any bytes draws, hit-tests and measures without a fault; the
// only errors it may raise are the platform's own. The last bytes of the
// input choose the mode, the flags, the code page, the scale, the rectangle
// and the point, and whether the image list is there; the rest is the markup, so that a
// plain markup file is a seed.
//
// With GLIMRA_FUZZ_LONG=1 two more bytes choose a rectangle that reaches far
// below the bitmap and a length of 64 KiB to 1 MiB; the markup is repeated
// to a quarter of that length and to all of it (fuzz::Repeated), each
// rendered in turn, and the second must keep to linear bounds of time and
// memory (fuzz/LinearCost.h).
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "fuzz/FuzzApplication.h"
#include "fuzz/LinearCost.h"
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

bool LongMode() {
  static const bool on = [] {
    const char* value = std::getenv("GLIMRA_FUZZ_LONG");
    return value != nullptr && std::string_view(value) == "1";
  }();
  return on;
}

constexpr std::size_t kLongSize = 1u << 20;
constexpr std::int32_t kTallHeight = 1 << 28;

// Everything but the markup, read from the input's last bytes.
struct TCall {
  bool HitTest = false;
  bool MeasureOnly = false;
  bool ScaleImages = false;
  bool KeepColors = false;
  bool BlinkOn = false;
  bool WithImages = false;
  double Scale = 1;
  std::int32_t Width = 1;
  std::int32_t Height = 1;
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t HitX = 0;
  std::int32_t HitY = 0;
  // Long inputs only: the rectangle reaches far below the bitmap, so that
  // every line is laid out and drawn, not just those the bitmap shows.
  bool Tall = false;
  std::size_t LongSize = 0;
};

TCall ReadCall(FuzzedDataProvider& in) {
  TCall call;
  call.HitTest = in.ConsumeBool();
  call.MeasureOnly = in.ConsumeBool();
  call.ScaleImages = in.ConsumeBool();
  call.KeepColors = in.ConsumeBool();
  call.BlinkOn = in.ConsumeBool();
  call.WithImages = in.ConsumeBool();
  SetAnsiCodePage(in.ConsumeBool() ? TCodePage::Windows1252 : TCodePage::Utf8);
  call.Scale = Scale(in);
  call.Width = in.ConsumeIntegralInRange(1, 320);
  call.Height = in.ConsumeIntegralInRange(1, 60);
  call.Left = in.ConsumeIntegralInRange(-40, 40);
  call.Top = in.ConsumeIntegralInRange(-20, 20);
  call.HitX = in.ConsumeIntegral<std::int16_t>();
  call.HitY = in.ConsumeIntegral<std::int16_t>();
  if (LongMode()) {
    call.Tall = in.ConsumeBool();
    call.LongSize = kLongSize >> in.ConsumeIntegralInRange(0, 4);
  }
  return call;
}

void Render(const TCall& call, const std::string& markup) {
  TBitmap bitmap;
  bitmap.SetSize(call.Width, call.Height);
  std::string anchor, plain;
  std::int32_t extentX = 0, extentY = 0;
  const std::int32_t height = call.Tall ? kTallHeight : call.Height;
  const TRect bounds = Rect(call.Left, call.Top, call.Left + call.Width, call.Top + height);
  try {
    RenderMarkup(bitmap.Canvas(), markup, bounds, call.WithImages ? &Images() : nullptr, call.HitX,
                 call.HitY, call.HitTest, call.MeasureOnly, call.ScaleImages, call.KeepColors,
                 call.BlinkOn, call.Scale, clBlue, anchor, plain, extentX, extentY);
  } catch (const Exception&) {
  }
}

void RenderLong(const TCall& call, std::string_view piece) {
  const std::string quarter = fuzz::Repeated(piece, call.LongSize / 4);
  const std::string whole = fuzz::Repeated(piece, call.LongSize);
  if (whole.empty()) return;
  const fuzz::TCost small = fuzz::Measure([&] { Render(call, quarter); });
  const fuzz::TCost big = fuzz::Measure([&] { Render(call, whole); });
  fuzz::CheckLinear(whole.size(), small, big);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  if (LongMode()) fuzz::CountHeap();
  fuzz::StartApplication(argc, argv);
  Images();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const TCall call = ReadCall(in);
  const std::string markup = in.ConsumeRemainingBytesAsString();
  if (LongMode())
    RenderLong(call, markup);
  else
    Render(call, markup);
  return 0;
}
