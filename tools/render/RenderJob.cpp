#include "tools/render/RenderJob.h"

#include <QImage>
#include <QString>
#include <utility>

#include "glimra/markup/RenderMarkup.h"
#include "glimra/platform/CodePage.h"
#include "glimra/platform/Graphics.h"
#include "glimra/platform/ImageList.h"

namespace glimra::tools {

TRenderJob::TRenderJob(const TRenderOptions& Options) : options_(Options) {
  picture_.SetSize(options_.Size.Width, options_.Size.Height);
  ResetCanvas();
}

TRenderJob::~TRenderJob() = default;

// Every run starts from the canvas the options describe, whatever the
// markup of an earlier run left in the brush.
void TRenderJob::ResetCanvas() {
  TCanvas& canvas = picture_.Canvas();
  TFont& font = canvas.Font();
  font.SetName(options_.FontName);
  font.SetSize(options_.FontSize);
  TFontStyles style;
  if (options_.Bold) style.Include(fsBold);
  if (options_.Italic) style.Include(fsItalic);
  font.SetStyle(style);
  font.SetColor(options_.Color);
  canvas.Brush().SetColor(options_.Background);
}

// The strip is a Windows bitmap file; other picture formats that Qt reads
// are taken too, since scripts tend to have PNGs at hand.
void TRenderJob::LoadImages() {
  if (!options_.ImagesPath || !options_.Cell) return;
  const std::string& path = *options_.ImagesPath;
  strip_ = std::make_unique<TBitmap>();
  try {
    strip_->LoadFromFile(path);
  } catch (const std::exception& e) {
    QImage other(QString::fromLocal8Bit(path.c_str()));
    if (other.isNull()) throw TUsageError("cannot load --images " + path + ": " + e.what());
    strip_->SetImage(std::move(other));
  }
  images_ = std::make_unique<TImageList>(nullptr);
  images_->SetWidth(options_.Cell->Width);
  images_->SetHeight(options_.Cell->Height);
  images_->Add(*strip_, nullptr);
}

TRenderJob::TOutcome TRenderJob::Run(std::string_view Markup, bool HitTest, bool MeasureOnly) {
  ResetCanvas();
  TOutcome outcome;
  std::string plainText;
  const TPoint hit = options_.Hit.value_or(TPoint{});
  outcome.Hit =
      RenderMarkup(picture_.Canvas(), Markup, Rect(0, 0, options_.Size.Width, options_.Size.Height),
                   images_.get(), hit.x, hit.y, HitTest, MeasureOnly, options_.Scale.has_value(),
                   options_.KeepColors, options_.BlinkOn, options_.Scale.value_or(1.0), clBlue,
                   outcome.Anchor, plainText, outcome.ExtentX, outcome.ExtentY);
  return outcome;
}

std::string TRenderJob::Measure(std::string_view Markup) {
  const TOutcome outcome = Run(Markup, false, true);
  return "ExtentX=" + std::to_string(outcome.ExtentX) +
         " ExtentY=" + std::to_string(outcome.ExtentY);
}

std::string TRenderJob::HitTest(std::string_view Markup) {
  const TOutcome outcome = Run(Markup, true, false);
  // Anchors are code page 1252 like the markup; the terminal reads UTF-8.
  const std::string anchor =
      outcome.Hit ? AnsiToQString(outcome.Anchor).toUtf8().toStdString() : "";
  return std::string("Hit=") + (outcome.Hit ? "true" : "false") + " Anchor=" + anchor;
}

void TRenderJob::Draw(std::string_view Markup) {
  ResetCanvas();
  picture_.Canvas().FillRect(Rect(0, 0, options_.Size.Width, options_.Size.Height));
  Run(Markup, false, false);
}

void TRenderJob::Save(const std::string& Path) {
  try {
    picture_.SaveToPngFile(Path);
  } catch (const std::exception& e) {
    throw TUsageError(e.what());
  }
}

}  // namespace glimra::tools
