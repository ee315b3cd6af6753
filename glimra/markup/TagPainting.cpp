#include "glimra/markup/TagPainting.h"

#include <algorithm>
#include <string>

#include "glimra/markup/Attributes.h"
#include "glimra/markup/PictureSources.h"
#include "glimra/markup/TextHelpers.h"
#include "glimra/platform/Bitmap.h"
#include "glimra/platform/CodePage.h"
#include "glimra/platform/FileApi.h"
#include "glimra/platform/WinApi.h"

namespace glimra {

namespace {

constexpr std::string_view kFileScheme = "file://";

// Removes the clip region and releases it on every exit, also when loading or
// drawing the picture raised.
class TClipScope {
 public:
  TClipScope(HDC dc, TRenderState& state) : dc_(dc), state_(state) {}
  ~TClipScope() {
    SelectClipRgn(dc_, 0);
    if (state_.ClipRegion != 0) DeleteObject(state_.ClipRegion);
    state_.ClipRegion = 0;
  }
  TClipScope(const TClipScope&) = delete;
  TClipScope& operator=(const TClipScope&) = delete;

  void ClipTo(const TRect& r) {
    state_.ClipRegion = CreateRectRgn(r.Left, r.Top, r.Right, r.Bottom);
    SelectClipRgn(dc_, state_.ClipRegion);
  }

 private:
  HDC dc_;
  TRenderState& state_;
};

// One axis of the tiling: the tiles at Origin + k * Step for Origin + k * Step
// < Origin + Extent, restricted to those that reach into [VisibleFrom,
// VisibleTo). Only those are drawn, so a huge Bounds costs no more than the
// device can show.
struct TTileRange {
  std::int64_t First = 0;  // offset from Origin of the first tile drawn
  std::int64_t End = 0;    // offset at which drawing stops
};

TTileRange TilesOnAxis(std::int64_t origin, std::int64_t extent, std::int64_t step,
                       std::int64_t visibleFrom, std::int64_t visibleTo) {
  TTileRange range;
  if (visibleFrom > origin) range.First = (visibleFrom - origin) / step * step;
  range.End = std::min(extent, visibleTo - origin);
  return range;
}

void TileVisible(TCanvas& canvas, const TRect& bounds, const TRect& visible, TBitmap& bitmap) {
  const std::int64_t w = bitmap.Width();
  const std::int64_t h = bitmap.Height();
  const std::int64_t width = std::int64_t{bounds.Right} - bounds.Left;
  const std::int64_t height = std::int64_t{bounds.Bottom} - bounds.Top;
  const TTileRange columns = TilesOnAxis(bounds.Left, width, w, visible.Left, visible.Right);
  const TTileRange rows = TilesOnAxis(bounds.Top, height, h, visible.Top, visible.Bottom);
  for (std::int64_t y = rows.First; y < rows.End; y += h) {
    for (std::int64_t x = columns.First; x < columns.End; x += w) {
      canvas.Draw(static_cast<std::int32_t>(bounds.Left + x),
                  static_cast<std::int32_t>(bounds.Top + y), bitmap);
    }
  }
}

// Side of the block that small pictures are tiled into first.
constexpr std::int32_t kMinTileSide = 64;

// Doubles a side until it reaches kMinTileSide; the result stays a multiple
// of the side, so the tiles of the block fall on the picture's own grid.
std::int32_t GrownSide(std::int32_t side) {
  std::int32_t grown = side;
  while (grown < kMinTileSide) grown *= 2;
  return grown;
}

// A small picture tiled into a block of kMinTileSide to twice that on each side,
// so that a tiny background costs few drawing calls. Each doubling draws the
// block onto itself: what it copies beyond the finished part is overwritten
// by the next doubling or falls outside the block.
void FillBlock(TBitmap& block, TBitmap& bitmap) {
  const std::int32_t w = bitmap.Width();
  const std::int32_t h = bitmap.Height();
  block.SetSize(GrownSide(w), GrownSide(h));
  block.Canvas().Draw(0, 0, bitmap);
  for (std::int32_t x = w; x < block.Width(); x *= 2) block.Canvas().Draw(x, 0, block);
  for (std::int32_t y = h; y < block.Height(); y *= 2) block.Canvas().Draw(0, y, block);
}

}  // namespace

TPenColorScope::TPenColorScope(TCanvas& Canvas, TRenderState& State, TColor Color)
    : canvas_(Canvas), state_(State) {
  state_.SavedPenColor = canvas_.Pen().Color();
  canvas_.Pen().SetColor(Color);
}

TPenColorScope::~TPenColorScope() {
  canvas_.Pen().SetColor(state_.SavedPenColor);
}

void DrawTiled(TCanvas& Canvas, const TRect& Bounds, TBitmap& Bitmap) {
  // Without pixels the tiles would not advance.
  if (Bitmap.Width() <= 0 || Bitmap.Height() <= 0) return;
  TRect visible;
  const int reach = GetClipBox(Canvas.Handle(), &visible);
  if (reach != SIMPLEREGION && reach != COMPLEXREGION) return;
  // A picture with transparent parts would look different drawn over the
  // block's white ground than over the canvas, so only opaque ones are grouped.
  if (Bitmap.Width() >= kMinTileSide || Bitmap.Height() >= kMinTileSide ||
      Bitmap.Image().hasAlphaChannel()) {
    TileVisible(Canvas, Bounds, visible, Bitmap);
    return;
  }
  TBitmap block;
  FillBlock(block, Bitmap);
  TileVisible(Canvas, Bounds, visible, block);
}

void DrawRuleLine(TCanvas& Canvas, TRenderState& State, std::int32_t Left, std::int32_t Right,
                  std::int32_t Y) {
  TPenColorScope pen(Canvas, State, clBlack);
  Canvas.MoveTo(Left, Y);
  Canvas.LineTo(Right, Y);
}

void DrawBodyBackground(TCanvas& Canvas, TRenderState& State, std::string_view Value) {
  if (PosNoCase(kFileScheme, Value) == 0) return;
  // As for image sources, the scheme's length in whole characters is dropped
  // from the front, wherever the scheme stands.
  const std::string path(Value.substr(AnsiPrefixLength(Value, kFileScheme.size())));
  if (!FileExists(path)) return;
  TClipScope clip(Canvas.Handle(), State);
  TBitmap bitmap;
  if (ReadsQtImages(State.Pictures))
    bitmap.LoadFromImageFile(path);
  else
    bitmap.LoadFromFile(path);
  clip.ClipTo(State.Bounds);
  DrawTiled(Canvas, State.Bounds, bitmap);
}

void FillBodyColor(TCanvas& Canvas, TRenderState& State, std::string_view Value) {
  TBrush& brush = Canvas.Brush();
  TColor color = brush.Color();
  if (ApplyColorValue(Value, color)) brush.SetColor(color);
  State.BaseBrushColor = brush.Color();
  TPenColorScope pen(Canvas, State, brush.Color());
  const TRect& b = State.Bounds;
  Canvas.Rectangle(b.Left, b.Top, b.Right, b.Bottom);
}

}  // namespace glimra
