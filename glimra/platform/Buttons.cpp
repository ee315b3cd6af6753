/*
 * Draws a push button in the application's Qt style and follows the left mouse button to show it
 * pressed or raised. The mouse handlers change the look only through SetState, which requests a
 * repaint, and then pass the event on to the base class. Paint reads the resulting state and lays
 * down background, bevel and caption in that order.
 */
#include "glimra/platform/Buttons.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include "glimra/platform/WinApi.h"

namespace glimra {

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetBounds(0, 0, 23, 22);
  SetControlStyle({csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque});
  SetParentFont(true);
}

void TSpeedButton::SetFlat(bool Value) {
  if (FFlat == Value) return;
  FFlat = Value;
  Invalidate();
}

// MouseMove calls this on each move while the button is held, so the early return avoids
// repainting when nothing changed.
void TSpeedButton::SetState(TButtonState Value) {
  if (FState == Value) return;
  FState = Value;
  Invalidate();
}

void TSpeedButton::Paint() {
  TCanvas& canvas = Canvas();
  const TRect client = ClientRect();
  canvas.Brush().SetColor(clBtnFace);
  canvas.Brush().SetStyle(bsSolid);
  canvas.FillRect(client);
  HDC dc = canvas.Handle();
  {
    QPainter& painter = dc->Painter();
    // Saved and restored so that whatever the style sets on the painter does not carry over to the
    // caption.
    painter.save();
    QStyleOptionButton option;
    option.rect = DeviceRect(client);
    option.palette = QApplication::palette();
    option.state = QStyle::State_Enabled;
    option.state |= FState == bsDown ? QStyle::State_Sunken : QStyle::State_Raised;
    if (!Enabled()) option.state &= ~QStyle::State_Enabled;
    if (FFlat) option.features |= QStyleOptionButton::Flat;
    QApplication::style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter);
    painter.restore();
  }
  canvas.SetFont(Font());
  canvas.Brush().SetStyle(bsClear);
  // Has to follow SetFont, which brings in the control's own font.
  if (!Enabled()) canvas.Font().SetColor(clGrayText);
  dc = canvas.Handle();
  SetBkMode(dc, TRANSPARENT);
  TRect r = client;
  // The caption moves with the face when pressed.
  if (FState == bsDown) r = Rect(r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1);
  DrawTextA(dc, Caption().c_str(), static_cast<int>(Caption().size()), &r,
            DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, std::int32_t X,
                             std::int32_t Y) {
  if (Button == mbLeft && Enabled()) SetState(bsDown);
  TGraphicControl::MouseDown(Button, Shift, X, Y);
}

void TSpeedButton::MouseMove(TShiftState Shift, std::int32_t X, std::int32_t Y) {
  if (Shift.Contains(ssLeft) && Enabled()) {
    // At 23 x 22, X from 0 to 22 and Y from 0 to 21 count as inside. Dragging out raises the
    // button and dragging back presses it again.
    const bool inside = X >= 0 && X < Width() && Y >= 0 && Y < Height();
    SetState(inside ? bsDown : bsUp);
  }
  TGraphicControl::MouseMove(Shift, X, Y);
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y) {
  // Does not ask for Enabled, so a button disabled while held still comes back up.
  if (Button == mbLeft) SetState(bsUp);
  TGraphicControl::MouseUp(Button, Shift, X, Y);
}

}  // namespace glimra
