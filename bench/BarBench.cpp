// Speed of the bar as a shown window paints it: a whole repaint, and a tick
// that changes only the clock, of bars with 8 and 128 panels (one clock, the
// others formatted and plain text in turn); the two ticks side by side, whose
// ratio should stay small however many panels do not change. The same again
// with blinking text in the last panel, which changes at two ticks of eleven,
// the clock being at the other end.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/SteppingClock.h"
#include "glimra/platform/Forms.h"
#include "glimra/platform/Window.h"
#include "glimra/statusbar/GlimraBar.h"

namespace glimra {
namespace {

constexpr std::int32_t kPanelWidth = 60;
// The bar's timer identifier; the bar ticks on WM_TIMER whatever it carries.
constexpr WPARAM kTimer = 111;

// A shown form whose bar has Panels panels: the clock first, then formatted
// and plain panels in turn, the last one blinking if asked.
class TBenchBar {
 public:
  TBenchBar(std::int32_t Panels, bool BlinkLast) {
    FForm->SetBounds(0, 0, Panels * (kPanelWidth + 2) + 40, 60);
    FBar->SetParent(FForm.get());
    for (std::int32_t i = 0; i < Panels; ++i) {
      TGlimraPanel& panel = FBar->Panels().Add();
      panel.SetWidth(kPanelWidth);
      if (i == 0) {
        panel.SetStyle(psTime);
      } else if (i % 2 == 1) {
        panel.SetStyle(psHTML);
        panel.SetText("<B>Panel</B> <FONT color=\"clred\">" + std::to_string(i) + "</FONT>");
      } else {
        panel.SetText("Plain " + std::to_string(i));
      }
    }
    if (BlinkLast) {
      TGlimraPanel& last = *FBar->Panels().Items(Panels - 1);
      last.SetStyle(psHTML);
      last.SetText("<BLINK>Blinking</BLINK>");
    }
    FForm->Show();
    QCoreApplication::processEvents();
  }

  void Tick() {
    SendMessageA(FBar->Handle(), WM_TIMER, kTimer, 0);
    UpdateWindow(FBar->Handle());
  }

  void Repaint() {
    InvalidateRect(FBar->Handle(), nullptr, TRUE);
    UpdateWindow(FBar->Handle());
  }

 private:
  std::unique_ptr<TForm> FForm = std::make_unique<TForm>(nullptr);
  TGlimraBar* FBar = new TGlimraBar(FForm.get());
};

void BM_BarRepaint(benchmark::State& state) {
  TSteppingClock clock(1000);
  TBenchBar bar(static_cast<std::int32_t>(state.range(0)), false);
  for (auto _ : state) bar.Repaint();
}
BENCHMARK(BM_BarRepaint)->Arg(8)->Arg(128)->Unit(benchmark::kMicrosecond);

// Arguments: panels, and whether the last one blinks.
void BM_BarTick(benchmark::State& state) {
  TSteppingClock clock(1000);
  TBenchBar bar(static_cast<std::int32_t>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) bar.Tick();
}
BENCHMARK(BM_BarTick)->ArgsProduct({{8, 128}, {0, 1}})->Unit(benchmark::kMicrosecond);

// The fastest of several rounds of Ticks ticks, per tick. Rounds of 209
// ticks are nineteen whole cycles of the blink.
double SecondsPerTick(TBenchBar& Bar, int Ticks) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < Ticks; ++i) Bar.Tick();
  const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / Ticks;
}

// Both bars in one run, their rounds taking turns, so that whatever else the
// machine does weighs on both alike. Argument: whether the last panel blinks.
void BM_BarTickRatio(benchmark::State& state) {
  constexpr double kGoal = 2.0;
  const bool blink = state.range(0) != 0;
  TSteppingClock clock(1000);
  TBenchBar small(8, blink);
  TBenchBar large(128, blink);
  double ratio = 0;
  for (auto _ : state) {
    double best8 = 1e9, best128 = 1e9;
    for (int round = 0; round < 15; ++round) {
      best8 = std::min(best8, SecondsPerTick(small, 209));
      best128 = std::min(best128, SecondsPerTick(large, 209));
    }
    ratio = best128 / best8;
    state.counters["tick8_us"] = best8 * 1e6;
    state.counters["tick128_us"] = best128 * 1e6;
  }
  state.counters["ratio"] = ratio;
  std::printf(
      "Ticks%s: a tick of a 128-panel bar costs %.2fx one of an 8-panel bar (goal: at most "
      "%.0fx): %s\n",
      blink ? ", blinking panel last" : "", ratio, kGoal, ratio <= kGoal ? "met" : "NOT met");
  std::fflush(stdout);
}
BENCHMARK(BM_BarTickRatio)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace glimra
