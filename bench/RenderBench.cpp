// Speed of the markup renderer beside its peers in the same run: Qt's rich
// text built from the same markup each time (drawing, hit-testing, layout)
// and a floor of pre-shaped glyphs (QStaticText prepared once) for drawing.
// After the runs, main prints each goal's ratio on a line of its own.
#include <benchmark/benchmark.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QStaticText>
#include <QString>
#include <QTextDocument>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "glimra/markup/RenderMarkup.h"
#include "glimra/platform/Bitmap.h"
#include "glimra/platform/Graphics.h"
#include "glimra/platform/TextCache.h"

namespace {

using namespace glimra;

constexpr int kFontPixels = 11;
constexpr std::string_view kFace = "DejaVu Sans";

// One styled run of a panel as the floor draws it.
struct TFloorRun {
  QString Text;
  QColor Color;
  bool Bold = false;
  bool Underline = false;
};

// The two formatted panels of the demonstration's bar, with the point of the
// link and the runs a pre-shaped floor would draw.
struct TPanelCase {
  std::string_view Markup;
  int Width = 0;
  int Height = 20;
  QColor Background;  // invalid: none
  std::vector<TFloorRun> Runs;
};

const std::array<TPanelCase, 2>& Panels() {
  static const std::array<TPanelCase, 2> panels = {{
      {"<BODY BGCOLOR=\"clYellow\">Written by <A "
       "href=\"https://glimra.example.org/\">Vandrel software</A>",
       130,
       20,
       QColor(Qt::yellow),
       {{"Written by ", Qt::black, false, false}, {"Vandrel software", Qt::blue, false, true}}},
      {"Some <FONT color=\"clred\"><B><BLINK>blinking</BLINK></FONT></B> text",
       120,
       20,
       QColor(),
       {{"Some ", Qt::black, false, false},
        {"blinking", Qt::red, true, false},
        {" text", Qt::black, true, false}}},
  }};
  return panels;
}

// Inside "Vandrel", the first word of the link, on the first line.
constexpr TPoint kLinkPoint{75, 9};

QFont PanelQFont() {
  QFont font(QString::fromLatin1(kFace.data(), static_cast<qsizetype>(kFace.size())));
  font.setPixelSize(kFontPixels);
  return font;
}

struct TBenchCanvas {
  TBenchCanvas(int width, int height) {
    picture.SetSize(width, height);
    TFont& font = picture.Canvas().Font();
    font.SetName(kFace);
    font.SetHeight(-kFontPixels);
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

const TPanelCase& PanelOf(const benchmark::State& state) {
  return Panels()[static_cast<std::size_t>(state.range(0))];
}

// The same markup for Qt's rich text, with HTML's names for the colours
// ("clRed" becomes "Red"), so that Qt does the same work instead of warning
// about names it does not know.
QString QtMarkup(std::string_view markup) {
  QString html = QString::fromLatin1(markup.data(), static_cast<qsizetype>(markup.size()));
  html.replace(QLatin1String("=\"cl"), QLatin1String("=\""), Qt::CaseInsensitive);
  return html;
}

// --- drawing a panel ---

void BM_DrawPanel(benchmark::State& state) {
  const TPanelCase& panel = PanelOf(state);
  TBenchCanvas canvas(panel.Width, panel.Height);
  TOutputs out;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Render(canvas.Canvas(), panel.Markup,
                                    Rect(0, 0, panel.Width, panel.Height), {}, false, false, out));
  }
}
BENCHMARK(BM_DrawPanel)->Arg(0)->Arg(1);

void BM_DrawPanelQTextDocument(benchmark::State& state) {
  const TPanelCase& panel = PanelOf(state);
  QImage image(panel.Width, panel.Height, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  const QString html = QtMarkup(panel.Markup);
  const QFont font = PanelQFont();
  const QRectF area(0, 0, panel.Width, panel.Height);
  for (auto _ : state) {
    QTextDocument document;
    document.setDefaultFont(font);
    document.setDocumentMargin(0);
    document.setHtml(html);
    document.setTextWidth(panel.Width);
    document.drawContents(&painter, area);
  }
}
BENCHMARK(BM_DrawPanelQTextDocument)->Arg(0)->Arg(1);

void BM_DrawPanelFloor(benchmark::State& state) {
  const TPanelCase& panel = PanelOf(state);
  QImage image(panel.Width, panel.Height, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  struct TPrepared {
    QStaticText Text;
    QFont Font;
    QColor Color;
    QPointF At;
  };
  std::vector<TPrepared> runs;
  qreal x = 1;
  for (const TFloorRun& run : panel.Runs) {
    QFont font = PanelQFont();
    font.setBold(run.Bold);
    font.setUnderline(run.Underline);
    TPrepared prepared{QStaticText(run.Text), font, run.Color, QPointF(x, 3)};
    prepared.Text.setTextFormat(Qt::PlainText);
    prepared.Text.prepare(painter.transform(), font);
    x += QFontMetricsF(font).horizontalAdvance(run.Text);
    runs.push_back(std::move(prepared));
  }
  const QRect area(0, 0, panel.Width, panel.Height);
  for (auto _ : state) {
    if (panel.Background.isValid()) painter.fillRect(area, panel.Background);
    for (const TPrepared& run : runs) {
      painter.setFont(run.Font);
      painter.setPen(run.Color);
      painter.drawStaticText(run.At, run.Text);
    }
  }
}
BENCHMARK(BM_DrawPanelFloor)->Arg(0)->Arg(1);

// A panel of mixed directions, drawn and hit-tested in visual order, beside
// the left-to-right panel of the same shape drawn run by run.
constexpr std::string_view kMixedPanel =
    "שלום <B>עולם</B>, build <A href=\"x\">123</A> مرحبا <FONT color=\"clRed\">بالعا</FONT>لم";
constexpr std::string_view kLatinPanel =
    "hello <B>world</B>, build <A href=\"x\">123</A> marhaba <FONT color=\"clRed\">bilaa</FONT>lam";

void BM_DrawMixedDirections(benchmark::State& state) {
  const std::string_view markup = state.range(0) == 0 ? kLatinPanel : kMixedPanel;
  TBenchCanvas canvas(400, 20);
  TOutputs out;
  for (auto _ : state)
    benchmark::DoNotOptimize(
        Render(canvas.Canvas(), markup, Rect(0, 0, 400, 20), {}, state.range(1) != 0, false, out));
}
// Arguments: left-to-right (0) or mixed (1); draw (0) or hit-test (1).
BENCHMARK(BM_DrawMixedDirections)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1});

// --- hit-testing the link ---

void BM_HitTestLink(benchmark::State& state) {
  const TPanelCase& panel = Panels()[0];
  TBenchCanvas canvas(panel.Width, panel.Height);
  TOutputs out;
  for (auto _ : state) {
    out.Anchor.clear();
    benchmark::DoNotOptimize(Render(canvas.Canvas(), panel.Markup,
                                    Rect(0, 0, panel.Width, panel.Height), kLinkPoint, true, false,
                                    out));
  }
  if (out.Anchor.empty()) state.SkipWithError("the point misses the link");
}
BENCHMARK(BM_HitTestLink);

void BM_HitTestQTextDocument(benchmark::State& state) {
  const TPanelCase& panel = Panels()[0];
  const QString html = QtMarkup(panel.Markup);
  const QFont font = PanelQFont();
  QString anchor;
  for (auto _ : state) {
    QTextDocument document;
    document.setDefaultFont(font);
    document.setDocumentMargin(0);
    document.setHtml(html);
    document.setTextWidth(panel.Width);
    anchor = document.documentLayout()->anchorAt(QPointF(kLinkPoint.x, kLinkPoint.y));
    benchmark::DoNotOptimize(anchor);
  }
  if (anchor.isEmpty()) state.SkipWithError("the point misses the link");
}
BENCHMARK(BM_HitTestQTextDocument);

// --- measure-only layout ---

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
// Three runs each, whose medians the goal lines take: the large documents
// leave the processor's caches and feel whatever else the machine does.
BENCHMARK(BM_MeasureOnly)
    ->Arg(1024)
    ->Arg(10240)
    ->Arg(102400)
    ->Arg(1048576)
    ->Repetitions(3)
    ->Unit(benchmark::kMicrosecond);

void BM_QTextDocumentLayout(benchmark::State& state) {
  const QString html = QtMarkup(MixedMarkup(static_cast<std::size_t>(state.range(0))));
  const QFont font = PanelQFont();
  for (auto _ : state) {
    QTextDocument document;
    document.setDefaultFont(font);
    document.setHtml(html);
    document.setTextWidth(400);
    benchmark::DoNotOptimize(document.size());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_QTextDocumentLayout)->Arg(10240)->Arg(1048576)->Unit(benchmark::kMicrosecond);

// --- the cache's bound ---

std::size_t HeapInUse() {
#if defined(__GLIBC__)
  return mallinfo2().uordblks;
#else
  return 0;
#endif
}

// 100,000 texts that were never seen before pass through the bar: the cache
// must stay at its cap instead of growing with them.
void BM_DistinctTexts(benchmark::State& state) {
  constexpr int kTexts = 100000;
  TBenchCanvas canvas(200, 20);
  TOutputs out;
  int serial = 0;
  ClearTextCaches();
  const std::size_t heapBefore = HeapInUse();
  for (auto _ : state) {
    for (int i = 0; i < kTexts; ++i) {
      const std::string markup = "Panel <B>" + std::to_string(serial++) + "</B> ready";
      Render(canvas.Canvas(), markup, Rect(0, 0, 200, 20), {}, false, false, out);
    }
  }
  const TTextCacheStats stats = TextCacheStats();
  state.counters["cache_entries"] = static_cast<double>(stats.Entries);
  state.counters["cache_bytes"] = static_cast<double>(stats.Bytes);
  state.counters["cache_cap_bytes"] = static_cast<double>(stats.CapBytes);
  state.counters["evictions"] = static_cast<double>(stats.Evictions);
  // What the heap really grew by, beside the cache's own estimate.
  state.counters["heap_growth_bytes"] = static_cast<double>(HeapInUse() - heapBefore);
}
BENCHMARK(BM_DistinctTexts)->Iterations(1)->Unit(benchmark::kMillisecond);

// --- the goals ---

// Keeps every run's time per iteration, by name, for the goal lines.
class TGoalReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) continue;
      // By function and arguments: repetitions would add to the full name.
      const std::string& args = run.run_name.args;
      times_[run.run_name.function_name + (args.empty() ? "" : "/" + args)].push_back(
          run.real_accumulated_time / static_cast<double>(run.iterations));
    }
  }
  // The median of the repetitions, in seconds; 0 when the run was not made.
  double Seconds(const std::string& name) const {
    const auto it = times_.find(name);
    if (it == times_.end()) return 0;
    std::vector<double> values = it->second;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
  }

 private:
  std::map<std::string, std::vector<double>> times_;
};

void PrintRatio(const char* goal, double ratio, const char* comparison, double bound,
                bool higherIsBetter) {
  if (ratio <= 0) {
    std::printf("%s: not measured\n", goal);
    return;
  }
  const bool met = higherIsBetter ? ratio >= bound : ratio <= bound;
  std::printf("%s: %.2fx (%s %.1fx) %s\n", goal, ratio, comparison, bound, met ? "met" : "NOT met");
}

double Quotient(double a, double b) {
  return a > 0 && b > 0 ? a / b : 0;
}

void PrintGoals(const TGoalReporter& r) {
  std::printf("\n");
  for (int i = 0; i < 2; ++i) {
    // Appended rather than added: GCC 12 warns falsely (-Wrestrict) on the
    // optimised operator+ of a literal and a string.
    const std::string arg = std::string("/").append(std::to_string(i));
    const double ours = r.Seconds("BM_DrawPanel" + arg);
    const std::string panel =
        std::string("goal 1, draw ").append(i == 0 ? "\"Written by\" panel" : "\"blinking\" panel");
    PrintRatio(std::string(panel).append(" / pre-shaped floor").c_str(),
               Quotient(ours, r.Seconds("BM_DrawPanelFloor" + arg)), "at most", 2.0, false);
    PrintRatio(std::string(panel).append(": QTextDocument / ours").c_str(),
               Quotient(r.Seconds("BM_DrawPanelQTextDocument" + arg), ours), "at least", 5.0, true);
  }
  PrintRatio("goal 2, hit test: QTextDocument anchorAt / ours",
             Quotient(r.Seconds("BM_HitTestQTextDocument"), r.Seconds("BM_HitTestLink")),
             "at least", 10.0, true);
  // Times per iteration of the same bytes, so their quotient is the quotient
  // of the throughputs.
  PrintRatio(
      "goal 3, measure 1 MB: throughput ours / QTextDocument",
      Quotient(r.Seconds("BM_QTextDocumentLayout/1048576"), r.Seconds("BM_MeasureOnly/1048576")),
      "at least", 2.0, true);
  PrintRatio("goal 3, cost per byte at 1 MB / at 10 KB",
             Quotient(r.Seconds("BM_MeasureOnly/1048576") / 1048576,
                      r.Seconds("BM_MeasureOnly/10240") / 10240),
             "at most", 1.2, false);
  struct TTickGoal {
    const char* Goal;
    const char* Large;
    const char* Small;
  };
  for (const TTickGoal& tick :
       {TTickGoal{"goal 4, tick of a 128-panel bar / of an 8-panel bar, clock only",
                  "BM_BarTick/128/0", "BM_BarTick/8/0"},
        TTickGoal{"goal 4, tick of a 128-panel bar / of an 8-panel bar, blinking panel last",
                  "BM_BarTick/128/1", "BM_BarTick/8/1"}})
    PrintRatio(tick.Goal, Quotient(r.Seconds(tick.Large), r.Seconds(tick.Small)), "at most", 2.0,
               false);
  // Four times the labels, about four times the time.
  PrintRatio("linear components, read and free a form of 20,000 labels / of 5,000",
             Quotient(r.Seconds("BM_ReadAndFreeLabelForm/20000"),
                      r.Seconds("BM_ReadAndFreeLabelForm/5000")),
             "at most", 4.0, false);
  // Hostile text (HostileTextBench): four times the input, about four
  // times the time.
  struct TGrowthGoal {
    const char* Goal;
    const char* Large;
    const char* Small;
  };
  for (const TGrowthGoal& growth : {
           TGrowthGoal{"linear text, measure a word of 16 MiB / of 4 MiB",
                       "BM_MeasureLongWord/16777216", "BM_MeasureLongWord/4194304"},
           TGrowthGoal{"linear text, draw a word of 16 MiB / of 4 MiB", "BM_DrawLongWord/16777216",
                       "BM_DrawLongWord/4194304"},
           TGrowthGoal{"linear text, measure 16 MiB of 0xFF / 4 MiB", "BM_MeasureNoUtf8/16777216",
                       "BM_MeasureNoUtf8/4194304"},
           TGrowthGoal{"linear text, measure 16 MiB of random bytes / 4 MiB",
                       "BM_MeasureRandomBytes/16777216", "BM_MeasureRandomBytes/4194304"},
           TGrowthGoal{"linear text, measure 400,000 faces / 100,000", "BM_MeasureManyFaces/400000",
                       "BM_MeasureManyFaces/100000"},
           TGrowthGoal{"linear text, draw 250,000 marks on one base / 62,500",
                       "BM_DrawPiledMarks/250000", "BM_DrawPiledMarks/62500"},
       })
    PrintRatio(growth.Goal, Quotient(r.Seconds(growth.Large), r.Seconds(growth.Small)), "at most",
               5.0, false);
  PrintRatio("linear components, grow a bar to 100,000 panels / to 10,000",
             Quotient(r.Seconds("BM_GrowBarPanels/100000"), r.Seconds("BM_GrowBarPanels/10000")),
             "at most", 12.0, false);
  PrintRatio("linear accessibility, walk a panel of 4,000 links / of 1,000",
             Quotient(r.Seconds("BM_AccessibleWalk/4000"), r.Seconds("BM_AccessibleWalk/1000")),
             "at most", 5.0, false);
}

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
  TGoalReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintGoals(reporter);
  benchmark::Shutdown();
  return 0;
}
