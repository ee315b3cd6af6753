#include "tools/render/RenderJob.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <span>
#include <utility>

#include "glimra/markup/RenderMarkup.h"
#include "glimra/platform/BmpReader.h"
#include "glimra/platform/CodePage.h"
#include "glimra/platform/FileApi.h"
#include "glimra/platform/Graphics.h"
#include "glimra/platform/ImageList.h"
#include "glimra/platform/PictureBudget.h"
#include "glimra/platform/SysUtils.h"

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
// are taken too, since scripts tend to have PNGs at hand. Either is read from
// a regular file of bounded size and decoded within the picture budget. A
// bitmap file is the library's to judge: what its reader refuses is not
// handed to Qt's, which takes headers the library rejects.
namespace {

bool IsWindowsBitmap(const QByteArray& bytes, QImageReader& reader) {
  const QByteArray format = reader.format();
  return bytes.startsWith("BM") || format == "bmp" || format == "dib";
}

QImage ReadStrip(const std::string& path) {
  QByteArray bytes;
  TFileStamp stamp;
  const std::string failed = "cannot load --images " + path + ": ";
  switch (
      ReadRegularFile(QString::fromLocal8Bit(path.c_str()), kMaxPictureFileBytes, bytes, stamp)) {
    case TFileRead::Read:
      break;
    case TFileRead::NotRegular:
      throw TUsageError(failed + "not a regular file");
    case TFileRead::TooLarge:
      throw TUsageError(failed + "more than " + std::to_string(kMaxPictureFileBytes) + " bytes");
    case TFileRead::CannotOpen:
    case TFileRead::Failed:
      throw TUsageError(failed + std::strerror(errno));
  }
  try {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    return DecodeWindowsBitmap(std::span(data, static_cast<std::size_t>(bytes.size())));
  } catch (const std::exception& e) {
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(static_cast<int>(kPictureBudgetBytes / (1024 * 1024)));
    if (IsWindowsBitmap(bytes, reader)) throw TUsageError(failed + e.what());
    const QSize size = reader.size();
    QImage other;
    if (size.isValid() && FitsPictureBudget(size.width(), size.height())) other = reader.read();
    if (other.isNull()) throw TUsageError(failed + e.what());
    return other;
  }
}

}  // namespace

void TRenderJob::LoadImages() {
  if (!options_.ImagesPath || !options_.Cell) return;
  const std::string& path = *options_.ImagesPath;
  strip_ = std::make_unique<TBitmap>();
  strip_->SetImage(ReadStrip(path));
  const TSize cell = *options_.Cell;
  const std::string failed = "cannot cut --images " + path + " into cells of " +
                             std::to_string(cell.Width) + "x" + std::to_string(cell.Height) + ": ";
  // As the image list counts them: each cell a picture of its own.
  const std::int64_t cells = std::max(1, strip_->Width() / cell.Width);
  if (!FitsPictureBudgetAsCells(cell.Width, cell.Height, cells)) {
    throw TUsageError(failed + std::to_string(cells) + " cells do not fit in the picture budget (" +
                      std::to_string(kPictureBudgetBytes) + " bytes)");
  }
  images_ = std::make_unique<TImageList>(nullptr);
  images_->SetWidth(cell.Width);
  images_->SetHeight(cell.Height);
  try {
    images_->Add(*strip_, nullptr);
  } catch (const Exception& e) {
    throw TUsageError(failed + e.what());
  }
}

TRenderJob::TOutcome TRenderJob::Run(std::string_view Markup, bool HitTest, bool MeasureOnly) {
  ResetCanvas();
  TOutcome outcome;
  std::string plainText;
  const TPoint hit = options_.Hit.value_or(TPoint{});
  picture_.Canvas().SetTextFlags(options_.RightToLeft ? ETO_RTLREADING : 0);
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
  QString reason;
  if (!SavePngFile(picture_.Image(), QString::fromLocal8Bit(Path.c_str()), &reason)) {
    throw TUsageError(FormatMessage("Cannot create file \"%s\"", {Path}) + ": " +
                      reason.toStdString());
  }
}

}  // namespace glimra::tools
