// An accessibility tool reading one formatted panel of 500 to 4,000 links:
// each iteration gives the panel a new text and walks the bar's accessible
// tree as a screen reader does (name, description, place and state of every
// object, and its index in its parent). The panel is laid out once per new
// text, so the time should grow with the links, four times the links about
// four times the time; main prints that ratio with the other goals.
#include <benchmark/benchmark.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>

#include "bench/GoalRuns.h"
#include "glimra/platform/Forms.h"
#include "glimra/platform/Window.h"
#include "glimra/statusbar/GlimraBar.h"

namespace glimra {
namespace {

std::string Links(std::int64_t Count, char Mark) {
  std::string text;
  for (std::int64_t i = 0; i < Count; ++i)
    text += "<a href=\"" + std::string(1, Mark) + std::to_string(i) + "\">x</a> ";
  return text;
}

std::int64_t Walk(QAccessibleInterface* Node) {
  std::int64_t seen = 1;
  benchmark::DoNotOptimize(Node->text(QAccessible::Name));
  benchmark::DoNotOptimize(Node->text(QAccessible::Description));
  benchmark::DoNotOptimize(Node->rect());
  benchmark::DoNotOptimize(Node->state());
  if (QAccessibleInterface* parent = Node->parent())
    benchmark::DoNotOptimize(parent->indexOfChild(Node));
  for (int i = 0; i < Node->childCount(); ++i) seen += Walk(Node->child(i));
  return seen;
}

void BM_AccessibleWalk(benchmark::State& state) {
  auto form = std::make_unique<TForm>(nullptr);
  form->SetBounds(0, 0, 640, 60);
  auto* bar = new TGlimraBar(form.get());
  bar->SetParent(form.get());
  TGlimraPanel& panel = bar->Panels().Add();
  // One line wide enough for every link; the last part would end at the
  // bar's right border.
  panel.SetWidth(1 << 20);
  bar->Panels().Add();
  form->Show();
  QCoreApplication::processEvents();
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(bar->Handle()->Widget());
  const std::string texts[] = {Links(state.range(0), 'a'), Links(state.range(0), 'b')};
  std::int64_t objects = 0;
  int turn = 0;
  for (auto _ : state) {
    panel.SetText(texts[turn]);
    turn = 1 - turn;
    objects += Walk(accessible);
  }
  state.SetItemsProcessed(objects);
}
BENCHMARK(BM_AccessibleWalk)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Repetitions(kGoalRepetitions)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace glimra
