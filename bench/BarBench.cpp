// Speed of the bar as a shown window paints it: a whole repaint, and a tick
// that changes only the clock, of bars with 8 and 128 panels (one clock, the
// others formatted and plain text in turn), whose ratio should stay small
// however many panels do not change; the same again with blinking text in
// the last panel, which changes at two ticks of eleven, the clock being at
// the other end; and ticks of a QStatusBar of QLabels showing the same.
// main prints the ratios with the other goals.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QLabel>
#include <QStatusBar>
#include <QTime>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>

#include "bench/GoalRuns.h"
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
    InvalidateRect(FBar->Handle(), nullptr, true);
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
BENCHMARK(BM_BarTick)
    ->ArgsProduct({{8, 128}, {0, 1}})
    ->Repetitions(kGoalRepetitions)
    ->Unit(benchmark::kMicrosecond);

// The peer a Qt program would write: a QStatusBar with a QLabel per panel,
// the clock first, then rich and plain labels in turn, of which a tick sets
// the clock's text and paints it at once. Naive labels size themselves, so
// each new text asks the bar's layout again; tuned ones are of fixed size
// and opaque, so that only the clock's label paints, over nothing.
class TLabelBar {
 public:
  TLabelBar(int Panels, bool Tuned) {
    FWindow.resize(Panels * (kPanelWidth + 2) + 40, 60);
    auto* bar = new QStatusBar(&FWindow);
    bar->setGeometry(0, 30, FWindow.width(), 30);
    for (int i = 0; i < Panels; ++i) {
      auto* label = new QLabel;
      if (i == 0) {
        FClock = label;
      } else if (i % 2 == 1) {
        label->setTextFormat(Qt::RichText);
        label->setText(QString("<b>Panel</b> <font color=\"red\">%1</font>").arg(i));
      } else {
        label->setTextFormat(Qt::PlainText);
        label->setText(QString("Plain %1").arg(i));
      }
      if (Tuned) {
        label->setFixedSize(kPanelWidth, 20);
        label->setAutoFillBackground(true);
      } else {
        label->setMinimumWidth(kPanelWidth);
      }
      bar->addWidget(label);
    }
    FClock->setTextFormat(Qt::PlainText);
    Tick();
    FWindow.show();
    QCoreApplication::processEvents();
  }

  void Tick() {
    FClock->setText(
        QTime::fromMSecsSinceStartOfDay(FSeconds++ % 86400 * 1000).toString("hh:mm:ss"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    FClock->repaint();
  }

 private:
  QWidget FWindow;
  QLabel* FClock = nullptr;
  int FSeconds = 0;
};

// Arguments: labels, and whether they are tuned.
void BM_QStatusBarTick(benchmark::State& state) {
  TLabelBar bar(static_cast<int>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) bar.Tick();
}
BENCHMARK(BM_QStatusBarTick)
    ->ArgsProduct({{8, 128}, {0, 1}})
    ->Repetitions(kGoalRepetitions)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace glimra
