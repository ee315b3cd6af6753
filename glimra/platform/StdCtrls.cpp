/*
 * Draws a caption on a canvas and keeps the control's bounds fitted to it. Painting and measuring
 * take their DrawTextA flags from the same method, so both follow the same wrapping and prefix
 * rules. The setters do nothing for an unchanged value; otherwise they store it, then remeasure,
 * repaint or do both, as the property needs.
 */
#include "glimra/platform/StdCtrls.h"

#include "glimra/platform/WinApi.h"
#include "glimra/platform/Window.h"

namespace glimra {

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetControlStyle(ControlStyle() + TControlStyle{csOpaque, csReplicatable});
  SetBounds(0, 0, 65, 17);
  MessageHandler(CM_FONTCHANGED, &TLabel::CMFontChanged);
}

UINT TLabel::TextFlags() const {
  UINT flags = DT_EXPANDTABS;
  if (FWordWrap) flags |= DT_WORDBREAK;
  if (!FShowAccelChar) flags |= DT_NOPREFIX;
  // Left alignment needs no flag, since DT_LEFT is zero.
  if (FAlignment == taCenter) flags |= DT_CENTER;
  if (FAlignment == taRightJustify) flags |= DT_RIGHT;
  return flags;
}

void TLabel::Paint() {
  TCanvas& canvas = Canvas();
  const TRect client = ClientRect();
  if (!FTransparent) {
    canvas.Brush().SetColor(Color());
    canvas.Brush().SetStyle(bsSolid);
    canvas.FillRect(client);
  }
  canvas.Brush().SetStyle(bsClear);
  canvas.SetFont(Font());
  // This follows SetFont, which would otherwise put the label's own font colour back.
  if (!Enabled()) canvas.Font().SetColor(clGrayText);
  HDC dc = canvas.Handle();
  SetBkMode(dc, TRANSPARENT);
  TRect r = client;
  DrawTextA(dc, Caption().c_str(), static_cast<int>(Caption().size()), &r, TextFlags());
}

void TLabel::AdjustBounds() {
  // Properties arrive one by one while the label is read, so sizing waits for the call in Loaded.
  if (!FAutoSize || ComponentState().Contains(csReading) || ComponentState().Contains(csLoading))
    return;
  HDC dc = GetDC(nullptr);
  dc->Current().font = Font().ToQFont();
  // An empty caption is as high as a blank.
  const std::string text = Caption().empty() ? std::string(" ") : Caption();
  // With word wrap the present width is the wrapping limit; without it DrawTextA works out both
  // sides from the text.
  TRect r = Rect(0, 0, FWordWrap ? Width() : 0, 0);
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, TextFlags() | DT_CALCRECT);
  ReleaseDC(nullptr, dc);
  // A right-aligned label keeps its right edge.
  const std::int32_t left = FAlignment == taRightJustify ? Left() + Width() - r.Width() : Left();
  // For a right-aligned label at 100 with width 80, a text 50 wide gives left 130, so the right
  // edge stays at 180.
  SetBounds(left, Top(), r.Width(), r.Height());
}

void TLabel::Loaded() {
  TGraphicControl::Loaded();
  AdjustBounds();
}

void TLabel::TextChanged() {
  AdjustBounds();
  Invalidate();
}

void TLabel::CMFontChanged(TMessage& Message) {
  Inherited(Message);
  AdjustBounds();
}

void TLabel::SetAutoSize(bool Value) {
  if (FAutoSize == Value) return;
  FAutoSize = Value;
  AdjustBounds();
}

void TLabel::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Invalidate();
}

void TLabel::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  AdjustBounds();
  Invalidate();
}

void TLabel::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  // An opaque control promises to cover its whole area, so csOpaque must go whenever Paint stops
  // filling the background.
  TControlStyle style = ControlStyle();
  if (Value)
    style.Exclude(csOpaque);
  else
    style.Include(csOpaque);
  SetControlStyle(style);
  Invalidate();
}

void TLabel::SetShowAccelChar(bool Value) {
  if (FShowAccelChar == Value) return;
  FShowAccelChar = Value;
  AdjustBounds();
  Invalidate();
}

}  // namespace glimra
