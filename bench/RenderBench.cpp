// Speed of the markup renderer beside its peers in the same run: Qt's rich
// text built from the same markup each time (drawing, hit-testing, layout)
// and a floor for drawing: the renderer's own glyph runs and underlines,
// shaped once. After the runs, main prints each goal's ratio, the median of
// its runs, on a line of its own.
#include <benchmark/benchmark.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <unistd.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QString>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench/GoalRuns.h"
#include "glimra/markup/RenderMarkup.h"
#include "glimra/platform/Bitmap.h"
#include "glimra/platform/Graphics.h"
#include "glimra/platform/TextCache.h"

namespace {

using namespace glimra;

constexpr int kFontPixels = 11;
constexpr std::string_view kFace = "DejaVu Sans";

// One piece of text as the renderer draws it on a panel: the text, where its
// baseline starts, its colour and its style.
struct TFloorPiece {
  QString Text;
  QPoint Origin;
  QColor Color;
  bool Bold = false;
  bool Underline = false;
};

// The two formatted panels of the demonstration's bar, with the point of the
// link and the pieces that the renderer draws for them, which the floor
// draws pre-shaped: "software" wraps to a line below the panel and is not
// drawn, and the text after the blinking word is neither red nor bold.
struct TPanelCase {
  std::string_view Markup;
  int Width = 0;
  int Height = 20;
  QColor Background;  // invalid: none
  std::vector<TFloorPiece> Pieces;
};

const std::array<TPanelCase, 2>& Panels() {
  static const std::array<TPanelCase, 2> panels = {{
      {"<BODY BGCOLOR=\"clYellow\">Written by <A "
       "href=\"https://glimra.example.org/\">Vandrel software</A>",
       130,
       20,
       QColor(Qt::yellow),
       {{"Written ", {1, 10}, Qt::black},
        {"by ", {45, 10}, Qt::black},
        {"Vandrel ", {62, 10}, Qt::blue, false, true}}},
      {"Some <FONT color=\"clred\"><B><BLINK>blinking</BLINK></FONT></B> text",
       120,
       20,
       QColor(),
       {{"Some ", {1, 10}, Qt::black},
        {"blinking", {36, 10}, Qt::red, true},
        {" ", {86, 10}, Qt::black},
        {"text", {89, 10}, Qt::black}}},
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
BENCHMARK(BM_DrawPanel)->Arg(0)->Arg(1)->Repetitions(kGoalRepetitions);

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
BENCHMARK(BM_DrawPanelQTextDocument)->Arg(0)->Arg(1)->Repetitions(kGoalRepetitions);

// A piece shaped once, placed at its baseline origin, with its underline as
// one band, as the renderer's glyph runs place it.
struct TFloorRun {
  QList<QGlyphRun> Glyphs;
  QPoint Origin;
  QColor Color;
  QRectF Underline;  // empty: none
};

TFloorRun ShapeFloorPiece(const TFloorPiece& piece, QPaintDevice* device) {
  QFont font = PanelQFont();
  font.setBold(piece.Bold);
  QTextLayout layout(piece.Text, font, device);
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  option.setFlags(QTextOption::IncludeTrailingSpaces);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setNumColumns(static_cast<int>(piece.Text.size()));
  layout.endLayout();
  TFloorRun run{layout.glyphRuns(), piece.Origin, piece.Color, QRectF()};
  for (QGlyphRun& glyphs : run.Glyphs) {
    QList<QPointF> positions = glyphs.positions();
    for (QPointF& p : positions) p.ry() -= line.ascent();
    glyphs.setPositions(positions);
  }
  if (piece.Underline && !run.Glyphs.empty()) {
    // Where drawText puts the underline of this font, to the end of the
    // last advance, in whole pixels.
    const QRawFont raw = run.Glyphs.front().rawFont();
    const qreal thickness = std::max(std::floor(raw.lineThickness() + 0.5), qreal{1});
    const qreal half = thickness / 2;
    qreal offset = std::ceil(raw.underlinePosition()) + half;
    if (raw.underlinePosition() <= raw.descent()) offset = std::min(offset, raw.descent() - half);
    const qreal left = piece.Origin.x();
    const qreal right = std::floor(left + line.cursorToX(static_cast<int>(piece.Text.size())));
    run.Underline = QRectF(left, piece.Origin.y() + offset - half, right - left, thickness);
  }
  return run;
}

void DrawFloor(QPainter& painter, const TPanelCase& panel, const std::vector<TFloorRun>& runs) {
  if (panel.Background.isValid())
    painter.fillRect(QRect(0, 0, panel.Width, panel.Height), panel.Background);
  for (const TFloorRun& run : runs) {
    if (painter.pen().color() != run.Color) painter.setPen(run.Color);
    for (const QGlyphRun& glyphs : run.Glyphs) painter.drawGlyphRun(run.Origin, glyphs);
    if (!run.Underline.isEmpty()) painter.fillRect(run.Underline, run.Color);
  }
}

// The panel as the renderer draws it, on white.
QImage RenderedPanel(const TPanelCase& panel) {
  TBenchCanvas canvas(panel.Width, panel.Height);
  canvas.Canvas().FillRect(Rect(0, 0, panel.Width, panel.Height));
  TOutputs out;
  Render(canvas.Canvas(), panel.Markup, Rect(0, 0, panel.Width, panel.Height), {}, false, false,
         out);
  return canvas.picture.Image().convertToFormat(QImage::Format_RGB32);
}

// Exactly the glyphs and rectangles the renderer draws for the panel,
// shaped once; the run fails if its pixels differ from the renderer's.
void BM_DrawPanelFloor(benchmark::State& state) {
  const TPanelCase& panel = PanelOf(state);
  QImage image(panel.Width, panel.Height, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  std::vector<TFloorRun> runs;
  for (const TFloorPiece& piece : panel.Pieces) runs.push_back(ShapeFloorPiece(piece, &image));
  DrawFloor(painter, panel, runs);
  if (image != RenderedPanel(panel)) {
    state.SkipWithError("the floor draws other pixels than the renderer");
    return;
  }
  for (auto _ : state) DrawFloor(painter, panel, runs);
}
BENCHMARK(BM_DrawPanelFloor)->Arg(0)->Arg(1)->Repetitions(kGoalRepetitions);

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
BENCHMARK(BM_HitTestLink)->Repetitions(kGoalRepetitions);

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
BENCHMARK(BM_HitTestQTextDocument)->Repetitions(kGoalRepetitions);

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
BENCHMARK(BM_MeasureOnly)
    ->Arg(1024)
    ->Arg(10240)
    ->Arg(102400)
    ->Arg(1048576)
    ->Repetitions(kGoalRepetitions)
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
BENCHMARK(BM_QTextDocumentLayout)
    ->Arg(10240)
    ->Arg(1048576)
    ->Repetitions(kGoalRepetitions)
    ->Unit(benchmark::kMicrosecond);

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

// Hands the runs to the reporter that the output format asks for, and keeps
// every run's time per iteration, by name, for the goal lines.
class TGoalReporter : public benchmark::BenchmarkReporter {
 public:
  explicit TGoalReporter(std::unique_ptr<benchmark::BenchmarkReporter> shown)
      : shown_(std::move(shown)) {}
  bool ReportContext(const Context& context) override { return shown_->ReportContext(context); }
  void ReportRuns(const std::vector<Run>& runs) override {
    shown_->ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) continue;
      // By function and arguments: repetitions would add to the full name.
      const std::string& args = run.run_name.args;
      times_[run.run_name.function_name + (args.empty() ? "" : "/" + args)].push_back(
          run.real_accumulated_time / static_cast<double>(run.iterations));
    }
  }
  void Finalize() override { shown_->Finalize(); }
  // The median of the repetitions, in seconds; 0 when fewer than
  // kGoalRepetitions were made, since one run alone may be an outlier.
  double Seconds(const std::string& name) const {
    const auto it = times_.find(name);
    if (it == times_.end() || it->second.size() < kGoalRepetitions) return 0;
    std::vector<double> values = it->second;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
  }

 private:
  std::unique_ptr<benchmark::BenchmarkReporter> shown_;
  std::map<std::string, std::vector<double>> times_;
};

// Where the goal lines go: standard output beside the console table, and
// standard error when standard output or a file carries a machine-readable
// report, so that the report stays whole.
FILE* GoalStream = stdout;

void PrintRatio(const char* goal, double ratio, const char* comparison, double bound,
                bool higherIsBetter) {
  if (ratio <= 0) {
    std::fprintf(GoalStream, "%s: not measured\n", goal);
    return;
  }
  const bool met = higherIsBetter ? ratio >= bound : ratio <= bound;
  std::fprintf(GoalStream, "%s: %.2fx (%s %.1fx) %s\n", goal, ratio, comparison, bound,
               met ? "met" : "NOT met");
}

double Quotient(double a, double b) {
  return a > 0 && b > 0 ? a / b : 0;
}

void PrintGoals(const TGoalReporter& r) {
  std::fprintf(GoalStream, "\n");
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
  PrintRatio("goal 5, tick of 128 panels: tuned QStatusBar of 128 QLabels / ours",
             Quotient(r.Seconds("BM_QStatusBarTick/128/1"), r.Seconds("BM_BarTick/128/0")),
             "at least", 1.0, true);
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

// The reporter for standard output that --benchmark_format names, read
// before the library takes its flags; none for a format other than console
// and json (the library's CSV reporter is on its way out). The console table
// shows in colour on a terminal only.
std::unique_ptr<benchmark::BenchmarkReporter> ShownReporter(int argc, char** argv) {
  std::string_view format = "console";
  bool toFile = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    constexpr std::string_view kFormat = "--benchmark_format=";
    if (arg.starts_with(kFormat)) format = arg.substr(kFormat.size());
    if (arg.starts_with("--benchmark_out=")) toFile = true;
  }
  if (format != "console" || toFile) GoalStream = stderr;
  if (format == "json") return std::make_unique<benchmark::JSONReporter>();
  if (format != "console") return nullptr;
  const int color = isatty(fileno(stdout)) ? benchmark::ConsoleReporter::OO_Color : 0;
  return std::make_unique<benchmark::ConsoleReporter>(
      static_cast<benchmark::ConsoleReporter::OutputOptions>(
          color | benchmark::ConsoleReporter::OO_Tabular));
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
  std::unique_ptr<benchmark::BenchmarkReporter> shown = ShownReporter(argc, argv);
  if (!shown) {
    std::fprintf(stderr, "%s: --benchmark_format must be console or json\n", argv[0]);
    return 1;
  }
  TGoalReporter reporter(std::move(shown));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintGoals(reporter);
  benchmark::Shutdown();
  return 0;
}
