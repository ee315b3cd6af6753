// Speed of the markup renderer: painting and hit-testing a status-bar panel,
// and measure-only layout of growing documents, whose time per byte should
// stay flat as they grow, beside Qt's rich text on the same documents.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFont>
#include <QString>
#include <QTextDocument>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "glimra/markup/RenderMarkup.h"
#include "glimra/platform/Bitmap.h"
#include "glimra/platform/Graphics.h"

namespace {

using namespace glimra;

constexpr std::array<std::string_view, 2> kPanelTexts = {
    "<B>Glimra</B> <FONT color=\"clred\">ready</FONT> &amp; <I>waiting</I>",
    "Visit <A href=\"http://example.org\">our site</A> <SUB>2</SUB>",
};

struct TBenchCanvas {
  TBenchCanvas(int width, int height) {
    picture.SetSize(width, height);
    TFont& font = picture.Canvas().Font();
    font.SetName("DejaVu Sans");
    font.SetSize(9);
    font.SetColor(clBlack);
    picture.Canvas().Brush().SetColor(clWhite);
  }
  TCanvas& Canvas() { return picture.Canvas(); }
  TBitmap picture;
};

struct TOutputs {
  std::string Anchor;
  std::string Plain;
  std::int32_t ExtentX = 0;
  std::int32_t ExtentY = 0;
};

bool Render(TCanvas& canvas, std::string_view markup, TRect bounds, TPoint hit, bool hitTest,
            bool measureOnly, TOutputs& out) {
  return RenderMarkup(canvas, markup, bounds, nullptr, hit.x, hit.y, hitTest, measureOnly, false,
                      false, true, 1.0, clBlue, out.Anchor, out.Plain, out.ExtentX, out.ExtentY);
}

void BM_DrawPanel(benchmark::State& state) {
  TBenchCanvas canvas(120, 20);
  const std::string_view text = kPanelTexts[static_cast<std::size_t>(state.range(0))];
  TOutputs out;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        Render(canvas.Canvas(), text, Rect(0, 0, 120, 20), {}, false, false, out));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_DrawPanel)->Arg(0)->Arg(1);

void BM_HitTestPanel(benchmark::State& state) {
  TBenchCanvas canvas(120, 20);
  const std::string_view text = kPanelTexts[static_cast<std::size_t>(state.range(0))];
  TOutputs out;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        Render(canvas.Canvas(), text, Rect(0, 0, 120, 20), {50, 8}, true, false, out));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_HitTestPanel)->Arg(0)->Arg(1);

// Words, tags and entities in a fixed rotation, cut to Size bytes.
std::string MixedMarkup(std::size_t size) {
  constexpr std::array<std::string_view, 12> pieces = {
      "status ",
      "<B>bold</B> ",
      "&amp; ",
      "<I>italic</I> ",
      "panel ",
      "&lt;tag&gt; ",
      "<FONT color=\"clred\">red</FONT> ",
      "words ",
      "<U>under</U> ",
      "<A href=\"http://example.org\">link</A> ",
      "H<SUB>2</SUB>O ",
      "&quot;quoted&quot;<BR>",
  };
  std::string markup;
  markup.reserve(size + 64);
  for (std::size_t i = 0; markup.size() < size; ++i) markup += pieces[i % pieces.size()];
  markup.resize(size);
  return markup;
}

void BM_MeasureOnly(benchmark::State& state) {
  const std::string markup = MixedMarkup(static_cast<std::size_t>(state.range(0)));
  TBenchCanvas canvas(400, 20);
  TOutputs out;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        Render(canvas.Canvas(), markup, Rect(0, 0, 400, 20), {}, false, true, out));
  }
  state.counters["extent_y"] = out.ExtentY;
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(markup.size()));
}
BENCHMARK(BM_MeasureOnly)
    ->Arg(1024)
    ->Arg(10240)
    ->Arg(102400)
    ->Arg(1048576)
    ->Unit(benchmark::kMicrosecond);

// Qt's own rich text on the same documents, parsing and laying them out at
// the same width, for a sense of scale.
void BM_QTextDocumentLayout(benchmark::State& state) {
  const QString html = QString::fromLatin1(MixedMarkup(static_cast<std::size_t>(state.range(0))));
  QFont font("DejaVu Sans");
  font.setPointSize(9);
  for (auto _ : state) {
    QTextDocument document;
    document.setDefaultFont(font);
    document.setHtml(html);
    document.setTextWidth(400);
    benchmark::DoNotOptimize(document.size());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_QTextDocumentLayout)->Arg(10240)->Arg(102400)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Fonts need a GUI application, and the bar's windows widgets; without a
  // display it works off screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
