/*
 * Cuts strips into equal cells, stores each as its own premultiplied image and paints them by
 * index. Add turns mask pixels into alpha once, so drawing needs no mask later. Every stored
 * picture has the current FWidth by FHeight, which is why a real size change empties the list.
 * Draw and GetBitmap both rely on the Picture lookup, GetBitmap by calling Draw on a white ground.
 */
#include "glimra/platform/ImageList.h"

#include <QPainter>
#include <algorithm>
#include <iterator>
#include <utility>

#include "glimra/platform/Bitmap.h"
#include "glimra/platform/Graphics.h"
#include "glimra/platform/PainterState.h"
#include "glimra/platform/PictureBudget.h"

namespace glimra {

namespace {

constexpr std::int32_t kMaxSide = 32768;

// Works on a non-premultiplied copy, so grey levels can be set without regard to alpha, which is
// kept. Black becomes (0 + 255) / 2 = 127 and white stays 255.
QImage Greyed(const QImage& picture) {
  QImage grey = picture.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < grey.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
    for (int x = 0; x < grey.width(); ++x) {
      // Halfway to white, so that the picture reads as unavailable.
      const int level = (qGray(line[x]) + 255) / 2;
      line[x] = qRgba(level, level, level, qAlpha(line[x]));
    }
  }
  return grey;
}

// Coordinates are those of the whole strip, not of one cell. Pixels beyond the mask's right or
// bottom edge count as opaque.
bool Transparent(const QImage& mask, int x, int y) {
  return x < mask.width() && y < mask.height() && qGray(mask.pixel(x, y)) >= 128;
}

}  // namespace

TCustomImageList::TCustomImageList(TComponent* AOwner) : TComponent(AOwner) {}
TCustomImageList::~TCustomImageList() = default;

void TCustomImageList::SetWidth(std::int32_t Value) {
  SetSize(Value, FHeight);
}
void TCustomImageList::SetHeight(std::int32_t Value) {
  SetSize(FWidth, Value);
}

void TCustomImageList::SetSize(std::int32_t NewWidth, std::int32_t NewHeight) {
  // Checked before anything is assigned, so a refused size leaves cell and pictures alone; the
  // minimum of 1 also keeps Add's division by FWidth valid.
  if (NewWidth < 1 || NewHeight < 1 || NewWidth > kMaxSide || NewHeight > kMaxSide)
    throw EInvalidOperation("Invalid image size");
  if (NewWidth == FWidth && NewHeight == FHeight) return;
  FWidth = NewWidth;
  FHeight = NewHeight;
  Clear();
}

void TCustomImageList::Clear() {
  FImages.clear();
}

std::int32_t TCustomImageList::Add(TBitmap& Image, TBitmap* Mask) {
  if (Image.Empty()) return -1;
  const QImage source = Image.Image().convertToFormat(QImage::Format_RGB32);
  const QImage mask = Mask && !Mask->Empty() ? Mask->Image() : QImage();
  // With 16-pixel cells a 50-pixel strip gives 3 and its last 2 columns are dropped; a 10-pixel
  // one gives 0, raised to 1.
  const std::int32_t cells = std::max(1, source.width() / FWidth);
  // Tall cells cut from a wide strip would multiply its size, and many
  // narrow ones would each cost a picture; together the new cells stay
  // within the budget of one picture.
  if (!FitsPictureBudgetAsCells(FWidth, FHeight, cells))
    throw EInvalidGraphic("Bitmap image is not valid");
  // Filled apart from FImages, so an exception halfway adds nothing to the list.
  std::vector<QImage> pictures;
  pictures.reserve(static_cast<std::size_t>(cells));
  for (std::int32_t cell = 0; cell < cells; ++cell) {
    // Opaque pixels and cleared ones read the same premultiplied or not, so
    // each cell is written in the format it is drawn in, without a copy.
    QImage picture(FWidth, FHeight, QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull()) throw EOutOfResources("Out of system resources");
    picture.fill(Qt::transparent);
    const int left = cell * FWidth;
    const int right = std::min(source.width(), left + FWidth);
    const int bottom = std::min(source.height(), FHeight);
    for (int y = 0; y < bottom; ++y) {
      const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
      auto* out = reinterpret_cast<QRgb*>(picture.scanLine(y));
      for (int x = left; x < right; ++x) {
        // A skipped pixel keeps the transparent fill.
        if (!mask.isNull() && Transparent(mask, x, y)) continue;
        out[x - left] = in[x] | 0xFF000000u;
      }
    }
    pictures.push_back(std::move(picture));
  }
  const std::int32_t first = Count();
  FImages.insert(FImages.end(), std::make_move_iterator(pictures.begin()),
                 std::make_move_iterator(pictures.end()));
  return first;
}

// The pointer may go stale once the list grows or is cleared.
const QImage* TCustomImageList::Picture(std::int32_t Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return &FImages[static_cast<std::size_t>(Index)];
}

void TCustomImageList::Draw(TCanvas& Canvas, std::int32_t X, std::int32_t Y, std::int32_t Index,
                            bool Enabled) {
  const QImage* picture = Picture(Index);
  if (!picture) return;
  QPainter& painter = Canvas.Handle()->Painter();
  const TPainterState state(painter);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter.drawImage(QPoint(X, Y), Enabled ? *picture : Greyed(*picture));
}

void TCustomImageList::GetBitmap(std::int32_t Index, TBitmap& Image) {
  Image.SetSize(FWidth, FHeight);
  {
    QPainter& painter = Image.Canvas().Handle()->Painter();
    const TPainterState state(painter);
    // A clip still set on the painter could keep part of the cell from turning white.
    painter.setClipping(false);
    painter.fillRect(QRect(0, 0, FWidth, FHeight), Qt::white);
  }
  Draw(Image.Canvas(), 0, 0, Index);
}

}  // namespace glimra
