// Component work that must grow linearly with the number of components:
// reading a form description of N labels and freeing the form, and growing a
// shown bar to N panels. The time per component should stay about the same
// across each series.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <cstdint>
#include <memory>
#include <string>

#include "bench/GoalRuns.h"
#include "glimra/platform/ClassRegistry.h"
#include "glimra/platform/FormClasses.h"
#include "glimra/platform/FormReader.h"
#include "glimra/platform/Forms.h"
#include "glimra/statusbar/GlimraBar.h"

namespace glimra {
namespace {

// A form of Count labels, each named, placed and captioned as a designer
// writes them.
std::string LabelForm(std::int64_t Count) {
  std::string text =
      "object Labels: TLabelsForm\n  Left = 0\n  Top = 0\n  Width = 640\n  Height = 480\n";
  for (std::int64_t i = 0; i < Count; ++i) {
    const std::string n = std::to_string(i);
    text += "  object Label" + n + ": TLabel\n    Left = " + std::to_string(i % 600) +
            "\n    Top = " + std::to_string(i % 400) + "\n    Caption = 'Label " + n + "'\n  end\n";
  }
  return text + "end\n";
}

class TLabelsForm : public TForm {
 public:
  using TForm::TForm;
  std::string ClassName() const override { return "TLabelsForm"; }
};

void BM_ReadAndFreeLabelForm(benchmark::State& State) {
  RegisterFormClasses();
  if (!FindClass("TLabelsForm"))
    RegisterClass<TLabelsForm>("TLabelsForm", "TForm", TPropertyList<TLabelsForm>());
  const std::string text = LabelForm(State.range(0));
  for (auto _ : State) {
    auto form = std::make_unique<TLabelsForm>(nullptr);
    ReadComponent(text, *form);
    benchmark::DoNotOptimize(form->ComponentCount());
    form.reset();
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_ReadAndFreeLabelForm)
    ->Arg(5000)
    ->Arg(20000)
    ->Arg(80000)
    ->Repetitions(kGoalRepetitions)
    ->Unit(benchmark::kMillisecond);

// Panels added one by one to a bar whose window exists, as a program that
// fills its bar at run time adds them, then the bar freed with its form. Each
// addition lays out the parts again, of which there are at most 128; a
// formatted panel with a link also has the bar decide again whether it is a
// tab stop.
void GrowBar(benchmark::State& State, TGlimraPanelStyle Style, const char* Text) {
  for (auto _ : State) {
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 800, 60);
    auto* bar = new TGlimraBar(form.get());
    bar->SetParent(form.get());
    bar->HandleNeeded();
    for (std::int64_t i = 0; i < State.range(0); ++i) {
      TGlimraPanel& panel = bar->Panels().Add();
      panel.SetStyle(Style);
      panel.SetWidth(40);
      panel.SetText(Text);
    }
    benchmark::DoNotOptimize(bar->Panels().Count());
    form.reset();
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}

void BM_GrowBarPanels(benchmark::State& State) {
  GrowBar(State, psText, "Panel");
}
BENCHMARK(BM_GrowBarPanels)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Repetitions(kGoalRepetitions)
    ->Unit(benchmark::kMillisecond);

void BM_GrowBarFormattedPanels(benchmark::State& State) {
  GrowBar(State, psHTML, "<B>Panel</B> <A href=\"https://example.org\">site</A>");
}
BENCHMARK(BM_GrowBarFormattedPanels)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace glimra
