// Ticks of the demonstration's form, with the keyboard read as the program
// reads it.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "bench/SteppingClock.h"
#include "demo/uquorbel.h"
#include "glimra/platform/Forms.h"
#include "glimra/platform/Window.h"

namespace glimra {
namespace {

// The demonstration's form shown, ticking as its timer would every 100 ms:
// the clock changes at every tenth tick, the blinking panel at two of eleven.
// The lock keys are read from the keyboard itself: run it on an X display to
// see what reading the lights costs there.
void BM_DemoTick(benchmark::State& state) {
  TSteppingClock clock(100);
  InitQuorbelResources();
  Application->CreateForm(Form1);
  Form1->Show();
  QCoreApplication::processEvents();
  const HWND bar = Form1->GlimraBar1->Handle();
  for (auto _ : state) {
    SendMessageA(bar, WM_TIMER, 111, 0);
    UpdateWindow(bar);
  }
  Application->DestroyComponents();
  Form1 = nullptr;
}
BENCHMARK(BM_DemoTick)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace glimra
