// Tiling a BODY background over a wide panel, from a one-pixel picture (the
// worst case for drawing calls) to one of natural size.
#include <benchmark/benchmark.h>

#include "glimra/markup/TagPainting.h"
#include "glimra/platform/Bitmap.h"
#include "glimra/platform/Types.h"

namespace glimra {
namespace {

void BM_BodyTiling(benchmark::State& state) {
  const auto side = static_cast<std::int32_t>(state.range(0));
  TBitmap panel;
  panel.SetSize(1920, 40);
  TBitmap tile;
  tile.SetSize(side, side);
  tile.Canvas().Brush().SetColor(clRed);
  tile.Canvas().FillRect(Rect(0, 0, side, side));
  for (auto _ : state) {
    DrawTiled(panel.Canvas(), Rect(0, 0, 1920, 40), tile);
    benchmark::DoNotOptimize(panel.Image().constBits());
  }
  state.SetItemsProcessed(state.iterations() * 1920 * 40);
}
BENCHMARK(BM_BodyTiling)->Arg(1)->Arg(7)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace glimra
