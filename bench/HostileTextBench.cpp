// Text no panel would hold, at a few sizes, so that growth reads as the
// ratio of two runs: one long word drawn and measured, bytes that are no
// UTF-8, random bytes, many faces, and marks piled on one base. Each run
// reports the text calls' work (UTF-16 units measured and shaped, the
// longest single shaping) and how far the process's peak memory rose, per
// input byte. The peak only rises, so that figure is exact for a run that
// goes beyond every earlier one (sizes run smallest first) and a lower
// bound otherwise; glimra-render under /usr/bin/time -v gives it alone.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "bench/GoalRuns.h"
#include "glimra/markup/RenderMarkup.h"
#include "glimra/platform/Bitmap.h"
#include "glimra/platform/Graphics.h"
#include "glimra/platform/TextCache.h"

namespace {

using namespace glimra;

constexpr std::int64_t kMiB = std::int64_t{1} << 20;

std::int64_t PeakResidentBytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return std::int64_t{usage.ru_maxrss} * 1024;
}

// A panel-sized picture in the face the tests use.
struct TPanel {
  TPanel() {
    picture.SetSize(200, 20);
    picture.Canvas().Font().SetName("DejaVu Sans");
    picture.Canvas().Font().SetHeight(-11);
    picture.Canvas().Brush().SetColor(clWhite);
  }
  void Render(std::string_view markup, bool measureOnly) {
    RenderMarkup(picture.Canvas(), markup, Rect(0, 0, 200, 20), nullptr, 0, 0, false, measureOnly,
                 false, false, true, 1.0, clBlue, anchor, plain, extentX, extentY);
  }
  TBitmap picture;
  std::string anchor;
  std::string plain;
  std::int32_t extentX = 0;
  std::int32_t extentY = 0;
};

void Run(benchmark::State& state, const std::string& markup, bool measureOnly) {
  TPanel panel;
  const std::int64_t peakBefore = PeakResidentBytes();
  TTextCacheStats work;
  for (auto _ : state) {
    ClearTextCaches();
    panel.Render(markup, measureOnly);
    work = TextCacheStats();
  }
  const auto bytes = static_cast<double>(markup.size());
  state.counters["extent_x"] = panel.extentX;
  state.counters["measured_units"] = static_cast<double>(work.MeasuredUnits);
  state.counters["shaped_units"] = static_cast<double>(work.ShapedUnits);
  state.counters["longest_shaping"] = static_cast<double>(work.LongestShaping);
  state.counters["peak_rise_per_byte"] =
      static_cast<double>(PeakResidentBytes() - peakBefore) / bytes;
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(markup.size()));
}

std::string RandomBytes(std::size_t size) {
  std::mt19937_64 random(14);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

std::string Faces(std::int64_t count) {
  std::string markup;
  for (std::int64_t i = 0; i < count; ++i)
    markup += "<FONT face=\"f" + std::to_string(i) + "\">x</FONT>";
  return markup;
}

std::string PiledMarks(std::int64_t count) {
  std::string text = "a";
  for (std::int64_t i = 0; i < count; ++i) text += "\xCC\x81";  // U+0301
  return text;
}

void BM_DrawLongWord(benchmark::State& state) {
  Run(state, std::string(static_cast<std::size_t>(state.range(0)), 'a'), false);
}
void BM_MeasureLongWord(benchmark::State& state) {
  Run(state, std::string(static_cast<std::size_t>(state.range(0)), 'a'), true);
}
void BM_MeasureNoUtf8(benchmark::State& state) {
  Run(state, std::string(static_cast<std::size_t>(state.range(0)), '\xFF'), true);
}
void BM_MeasureRandomBytes(benchmark::State& state) {
  Run(state, RandomBytes(static_cast<std::size_t>(state.range(0))), true);
}
void BM_MeasureManyFaces(benchmark::State& state) {
  Run(state, Faces(state.range(0)), true);
}
void BM_DrawPiledMarks(benchmark::State& state) {
  Run(state, PiledMarks(state.range(0)), false);
}

// Each input runs once a repetition: one pass of a large input is the
// measure, and the goal lines take the median of the repetitions.
void OncePerRepetition(benchmark::internal::Benchmark* b) {
  b->Iterations(1)->Repetitions(kGoalRepetitions)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_MeasureLongWord)->Arg(kMiB)->Arg(4 * kMiB)->Arg(16 * kMiB)->Apply(OncePerRepetition);
BENCHMARK(BM_DrawLongWord)->Arg(kMiB)->Arg(4 * kMiB)->Arg(16 * kMiB)->Apply(OncePerRepetition);
BENCHMARK(BM_MeasureNoUtf8)->Arg(4 * kMiB)->Arg(16 * kMiB)->Apply(OncePerRepetition);
BENCHMARK(BM_MeasureRandomBytes)->Arg(4 * kMiB)->Arg(16 * kMiB)->Apply(OncePerRepetition);
BENCHMARK(BM_MeasureManyFaces)->Arg(100000)->Arg(400000)->Apply(OncePerRepetition);
BENCHMARK(BM_DrawPiledMarks)->Arg(62500)->Arg(250000)->Apply(OncePerRepetition);

}  // namespace
