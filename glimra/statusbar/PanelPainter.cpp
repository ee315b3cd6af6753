/*
 * Paints status bar panels on a canvas attached to a draw request's device. A TPanelDrawScope has
 * to outlive the painting, PreparePanelCanvas sets font and brush inside it, and one of the two
 * paint functions then draws. Markup goes straight to the renderer, while LayoutProgress works out
 * a progress bar as plain numbers before its first piece is drawn.
 */
#include "glimra/statusbar/PanelPainter.h"

#include <algorithm>
#include <cmath>

#include "glimra/markup/RenderMarkup.h"
#include "glimra/platform/ImageList.h"
#include "glimra/platform/SysUtils.h"
#include "glimra/platform/WinApi.h"

namespace glimra {

namespace {

// Keeps the low 32 bits: 50000 * 50000 = 2500000000 becomes -1794967296. Callers widen to 64 bits
// first, because overflow in signed arithmetic would be undefined.
std::int32_t Wrap32(std::int64_t value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

// The nearest integer, an exact half to the even one. The quotient of two
// 32-bit integers is exact enough in a double for halves to be exact too.
std::int64_t RoundHalfEven(double value) {
  // Floor keeps rest from 0 up to 1 for negatives too: -2.5 gives lower -3 and rest 0.5, and since
  // -3 is odd the result is -2.
  const double lower = std::floor(value);
  const double rest = value - lower;
  auto result = static_cast<std::int64_t>(lower);
  if (rest > 0.5 || (rest == 0.5 && result % 2 != 0)) ++result;
  return result;
}

}  // namespace

TPanelDrawScope::TPanelDrawScope(TCanvas& Canvas, HDC Device)
    : canvas_(Canvas), device_(Device), savedLevel_(SaveDC(Device)) {
  canvas_.Lock();
  canvas_.SetHandle(device_);
}

TPanelDrawScope::TPanelDrawScope(TCanvas& Canvas, HDC Device, const TComponent& CanvasOwner)
    : TPanelDrawScope(Canvas, Device) {
  // The delegated constructor has finished here, so if this throws, the destructor still runs and
  // undoes the lock and the saved state.
  owner_.emplace(CanvasOwner);
}

TPanelDrawScope::~TPanelDrawScope() {
  if (!owner_ || owner_->Alive()) {
    canvas_.SetHandle(nullptr);
    canvas_.Unlock();
  }
  // Naming the level also drops saves left on top of it during painting.
  RestoreDC(device_, savedLevel_);
}

void PreparePanelCanvas(TCanvas& Canvas, const TFont& Font) {
  Canvas.Font().Assign(&Font);
  Canvas.Brush().SetColor(clBtnFace);
  Canvas.Brush().SetStyle(bsSolid);
}

void PaintFormattedPanel(TCanvas& Canvas, std::string_view Markup, const TRect& Rect,
                         TCustomImageList* Images, bool BlinkOn, TColor LinkColor,
                         const TPictureSources* Pictures) {
  std::string anchor;
  std::string plain;
  std::int32_t extentX = 0;
  std::int32_t extentY = 0;
  // The four false values are HitTest, MeasureOnly, ScaleImages and KeepColors, so the point 0, 0
  // is only a filler. The four results are required by the call and dropped.
  RenderMarkup(Canvas, Markup, Rect, Images, 0, 0, false, false, false, false, BlinkOn, 1.0,
               LinkColor, anchor, plain, extentX, extentY, Pictures);
}

std::string ProgressText(TProgressIndication Indication, std::int32_t Position) {
  switch (Indication) {
    case piPercentage:
      return IntToStr(Position) + "%";
    case piAbsolute:
      return IntToStr(Position);
    case piNone:
      break;
  }
  return {};
}

std::int64_t ProgressFill(std::int32_t Width, std::int32_t Min, std::int32_t Max,
                          std::int32_t Position) {
  std::int32_t divisor = Wrap32(static_cast<std::int64_t>(Max) - Min);
  // With Min equal to Max, a nonzero Position cancels itself out and the fill is the whole Width,
  // unless the product wraps.
  if (divisor == 0) divisor = Position;
  // Zero over zero: an empty bar is the honest picture of no range and no
  // progress.
  if (divisor == 0) return 0;
  const std::int32_t product = Wrap32(static_cast<std::int64_t>(Width) * Position);
  // For the range 0 .. 100 and Position 25, Width 46 gives 11.5 and rounds to 12; Width 50 gives
  // 12.5 and also rounds to 12.
  return RoundHalfEven(static_cast<double>(product) / divisor);
}

std::int32_t CentreOffset(std::int32_t Space, std::int32_t Extent) {
  const std::int64_t difference = static_cast<std::int64_t>(Space) - Extent;
  // Division truncates toward zero; step down once more for odd negatives.
  std::int64_t half = difference / 2;
  // Space 10 and Extent 13 differ by -3, which truncates to -1 and steps down to -2.
  if (difference % 2 != 0 && difference < 0) --half;
  return Wrap32(half);
}

TProgressLayout LayoutProgress(const TRect& Rect, const TProgressStyle& Progress,
                               std::int32_t TextWidth, std::int32_t TextHeight) {
  TProgressLayout layout;
  layout.Bar = Rect;
  InflateRect(&layout.Bar, -2, -2);
  const TRect& bar = layout.Bar;
  const std::int32_t width = Wrap32(static_cast<std::int64_t>(bar.Right) - bar.Left);
  const std::int32_t height = Wrap32(static_cast<std::int64_t>(bar.Bottom) - bar.Top);
  layout.Text = ProgressText(Progress.Indication(), Progress.Position());
  layout.TextAt.x = Wrap32(static_cast<std::int64_t>(bar.Left) + CentreOffset(width, TextWidth));
  layout.TextAt.y = Wrap32(static_cast<std::int64_t>(bar.Top) + CentreOffset(height, TextHeight));
  // A fill outside the bar, or a bar narrower than nothing, is bounded so
  // that neither piece reaches past the bar or turns inside out.
  const std::int64_t fill =
      ProgressFill(width, Progress.Min(), Progress.Max(), Progress.Position());
  const std::int64_t span = std::max<std::int64_t>(0, width);
  // Both pieces use this edge, so they meet without gap or overlap. A Rect from 0 to 50 has its
  // bar from 2 to 48; a fill of 12 puts Done at 2 .. 14 and Rest at 14 .. 48.
  const auto fillRight =
      static_cast<std::int32_t>(bar.Left + std::clamp<std::int64_t>(fill, 0, span));
  const auto barRight = static_cast<std::int32_t>(bar.Left + span);
  layout.Done = TRect{bar.Left, bar.Top, fillRight, bar.Bottom};
  layout.Rest = TRect{fillRight, bar.Top, barRight, bar.Bottom};
  return layout;
}

TColor InvertedTextColor(TColor BackGround) {
  return static_cast<TColor>(static_cast<std::uint32_t>(BackGround) ^ 0xFFFFFFu);
}

void PaintProgressPanel(TCanvas& Canvas, const TProgressStyle& Progress, const TRect& Rect) {
  const TColor savedBrush = Canvas.Brush().Color();
  const std::string text = ProgressText(Progress.Indication(), Progress.Position());
  const TProgressLayout layout =
      LayoutProgress(Rect, Progress, Canvas.TextWidth(text), Canvas.TextHeight(text));

  Canvas.Brush().SetColor(Progress.Color());
  Canvas.Pen().SetColor(Progress.Color());
  Canvas.Font().SetColor(Progress.TextColor());
  Canvas.TextRect(layout.Done, layout.TextAt.x, layout.TextAt.y, layout.Text);

  Canvas.Brush().SetColor(Progress.BackGround());
  Canvas.Pen().SetColor(Progress.BackGround());
  Canvas.Font().SetColor(InvertedTextColor(Progress.BackGround()));
  // The same text at the same origin as in the first pass, so a character crossing the fill edge
  // changes colour there.
  Canvas.TextRect(layout.Rest, layout.TextAt.x, layout.TextAt.y, layout.Text);

  // The font colour stays as the rest part left it.
  Canvas.Brush().SetColor(savedBrush);
  Canvas.Pen().SetColor(savedBrush);
  // The rings cover the two-pixel margin that LayoutProgress left: one just outside the bar, the
  // next on the edge of Rect.
  TRect ring = layout.Bar;
  InflateRect(&ring, 1, 1);
  Canvas.FrameRect(ring);
  InflateRect(&ring, 1, 1);
  Canvas.FrameRect(ring);
}

}  // namespace glimra
