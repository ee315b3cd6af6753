/*
 * Implements the base of the controls: message dispatch, mouse events, properties inherited from a
 * parent, alignment and painting, on Win32-style windows. A window's message enters at
 * MainWndProc, passes WndProc and Dispatch to the newest handler for its number, and moves back
 * through older ones by Inherited until DefaultHandler. A TWinControl has a window of its own;
 * other controls live in their parent's window, which forwards mouse and paint messages to them in
 * their own coordinates. Property setters store the value first and then Perform a change message,
 * which repaints and tells the children. Event handlers may free the control they run for, so code
 * that goes on afterwards checks a TAliveGuard first.
 */
#include "glimra/platform/Controls.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cstring>

#include "glimra/platform/CodePage.h"
#include "glimra/platform/Menus.h"
#include "glimra/platform/TextCache.h"
#include "glimra/platform/WinApi.h"

namespace glimra {

namespace {

// Window property that holds the TWinControl pointer: CreateWindowHandle sets it, DestroyWnd and
// the destructor remove it, and FindControl reads it.
constexpr const char* kControlProp = "GlimraControl";

// One mouse capture serves the whole program. The reference lets callers assign it; the pointer
// does not own the control, so ~TControl and RemoveControl have to clear it.
TControl*& CaptureControl() {
  static TControl* control = nullptr;
  return control;
}

// The key flags of a mouse message have no bit for Alt, so that one is asked from Qt and reflects
// the keyboard as Qt knows it now.
TShiftState KeysToShiftState(WPARAM keys) {
  TShiftState shift;
  if (keys & MK_SHIFT) shift.Include(ssShift);
  if (keys & MK_CONTROL) shift.Include(ssCtrl);
  if (keys & MK_LBUTTON) shift.Include(ssLeft);
  if (keys & MK_RBUTTON) shift.Include(ssRight);
  if (keys & MK_MBUTTON) shift.Include(ssMiddle);
  if (QGuiApplication::keyboardModifiers() & Qt::AltModifier) shift.Include(ssAlt);
  return shift;
}

// The signed macros keep coordinates left of or above the window negative, which happens while the
// mouse is captured; LOWORD would turn -1 into 65535.
TPoint MousePos(const TMessage& m) {
  return TPoint{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)};
}

// Right and bottom edges lie outside: a rectangle from 0 to 10 holds 0 through 9, and an empty one
// holds no point.
bool InRect(const TRect& r, TPoint p) {
  return p.x >= r.Left && p.x < r.Right && p.y >= r.Top && p.y < r.Bottom;
}

// The desktop's icon font, in the class library's terms.
void AssignDesktopFont(TFont& font) {
  // Setting the font's parts runs its OnChange, which clears FDesktopFont; CMSysFontChanged sets
  // that flag again afterwards.
  const QFont system = QGuiApplication::font();
  font.SetName(QStringToAnsi(system.family()));
  // Qt reports a pixel size of -1 for a font given in points. A pixel size becomes a negative
  // height, which means character height; a point size is rounded, so 9.75 gives 10, and is kept
  // at 1 or more.
  if (system.pixelSize() > 0)
    font.SetHeight(-system.pixelSize());
  else
    font.SetSize(std::max(1, static_cast<int>(system.pointSizeF() + 0.5)));
  TFontStyles style;
  if (system.bold()) style.Include(fsBold);
  if (system.italic()) style.Include(fsItalic);
  font.SetStyle(style);
}

// The range holds down, up and double-click of the left, right and middle buttons, which are
// numbered in a row; mouse move lies just below it and the wheel just above.
bool IsMouseButtonMessage(UINT msg) {
  return msg >= WM_LBUTTONDOWN && msg <= WM_MBUTTONDBLCLK;
}

}  // namespace

// Cursors without a Qt counterpart of their own share a near one, and crDefault or an unlisted
// value gives the arrow.
QCursor CursorToQCursor(TCursor cursor) {
  switch (cursor) {
    case crNone:
      return QCursor(Qt::BlankCursor);
    case crCross:
      return QCursor(Qt::CrossCursor);
    case crIBeam:
      return QCursor(Qt::IBeamCursor);
    case crSizeNESW:
      return QCursor(Qt::SizeBDiagCursor);
    case crSizeNS:
      return QCursor(Qt::SizeVerCursor);
    case crSizeNWSE:
      return QCursor(Qt::SizeFDiagCursor);
    case crSizeWE:
      return QCursor(Qt::SizeHorCursor);
    case crUpArrow:
      return QCursor(Qt::UpArrowCursor);
    case crHourGlass:
    case crSQLWait:
      return QCursor(Qt::WaitCursor);
    case crDrag:
    case crMultiDrag:
      return QCursor(Qt::DragCopyCursor);
    case crNoDrop:
    case crNo:
      return QCursor(Qt::ForbiddenCursor);
    case crHSplit:
      return QCursor(Qt::SplitHCursor);
    case crVSplit:
      return QCursor(Qt::SplitVCursor);
    case crAppStart:
      return QCursor(Qt::BusyCursor);
    case crHelp:
      return QCursor(Qt::WhatsThisCursor);
    case crHandPoint:
      return QCursor(Qt::PointingHandCursor);
    case crSizeAll:
      return QCursor(Qt::SizeAllCursor);
    default:
      return QCursor(Qt::ArrowCursor);
  }
}

// "Save|Saves the file" gives "Save". Without a bar, find returns npos and the whole hint is
// taken.
std::string GetShortHint(std::string_view hint) {
  return std::string(hint.substr(0, hint.find('|')));
}

// "Save|Saves the file" gives "Saves the file". A hint without a bar serves as both short and long
// hint, and "Save|" gives an empty long one.
std::string GetLongHint(std::string_view hint) {
  const std::size_t bar = hint.find('|');
  return std::string(bar == std::string_view::npos ? hint : hint.substr(bar + 1));
}

TControl* GetCaptureControl() {
  return CaptureControl();
}
void SetCaptureControl(TControl* control) {
  CaptureControl() = control;
}

// Gives null for a null window and for one that carries no control. The pointer was stored as a
// TWinControl*, so it has to be read back as that same type.
TWinControl* FindControl(HWND window) {
  return window ? reinterpret_cast<TWinControl*>(GetPropA(window, kControlProp)) : nullptr;
}

// Lets a plain Qt widget act as the parent window of controls. A draw request from a child goes
// back to that child as CN_DRAWITEM, as TWinControl::WMDrawItem does for real parents; other
// messages get the default treatment.
std::unique_ptr<TWindow> AdoptParentWindow(QWidget* Widget) {
  return AdoptWidget(Widget, [](HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam) {
    if (Msg == WM_DRAWITEM) {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(LParam);
      if (item && FindControl(item->hwndItem))
        return SendMessageA(item->hwndItem, CN_DRAWITEM, WParam, LParam);
    }
    return DefWindowProcA(Window, Msg, WParam, LParam);
  });
}

// --- TControl: construction and messages ---

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {
  // A control refers to its popup menu through a free notification, and a
  // form may hold thousands of controls.
  SetHearsSiblings(false);
  // Edits made directly to the font object also arrive here, not only those made through a setter
  // of the control.
  FFont.OnChange = [this](TObject*) { FontChanged(); };
  // These handlers become the oldest for their messages, because base constructors run first; a
  // handler added by a derived class runs before them and reaches them through Inherited.
  for (UINT msg : {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN})
    MessageHandler(msg, &TControl::WMButtonDown);
  for (UINT msg : {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP})
    MessageHandler(msg, &TControl::WMButtonUp);
  for (UINT msg : {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK})
    MessageHandler(msg, &TControl::WMButtonDblClk);
  MessageHandler(WM_MOUSEMOVE, &TControl::WMMouseMove);
  MessageHandler(WM_CONTEXTMENU, &TControl::WMContextMenu);
  MessageHandler(CM_COLORCHANGED, &TControl::CMColorChanged);
  MessageHandler(CM_PARENTCOLORCHANGED, &TControl::CMParentColorChanged);
  MessageHandler(CM_FONTCHANGED, &TControl::CMFontChanged);
  MessageHandler(CM_PARENTFONTCHANGED, &TControl::CMParentFontChanged);
  MessageHandler(CM_SYSFONTCHANGED, &TControl::CMSysFontChanged);
  MessageHandler(CM_PARENTSHOWHINTCHANGED, &TControl::CMParentShowHintChanged);
  MessageHandler(CM_VISIBLECHANGED, &TControl::CMVisibleChanged);
  MessageHandler(CM_ENABLEDCHANGED, &TControl::CMEnabledChanged);
  MessageHandler(CM_CURSORCHANGED, &TControl::CMCursorChanged);
  MessageHandler(CM_HITTEST, &TControl::CMHitTest);
}

// The font callback captures this and is cut before the members go. In RemoveControl the cast to
// TWinControl finds nothing at this stage, since that part of the object is already destroyed and
// ~TWinControl has released the window.
TControl::~TControl() {
  if (CaptureControl() == this) CaptureControl() = nullptr;
  FFont.OnChange = nullptr;
  if (FParent) FParent->RemoveControl(this);
}

// Handlers for one number pile up in order of registration; the last one runs first.
void TControl::SetMessageHandler(UINT Msg, TMessageHandler Handler) {
  FHandlers[Msg].push_back(std::move(Handler));
}

// A message without a handler goes straight to DefaultHandler, otherwise to the highest level in
// its list.
void TControl::Dispatch(TMessage& Message) {
  auto it = FHandlers.find(Message.Msg);
  if (it == FHandlers.end() || it->second.empty()) {
    DefaultHandler(Message);
    return;
  }
  CallHandler(Message, it->second.size() - 1);
}

// Notes the message and level on FRunning for the time of the call, so that Inherited knows which
// handler is asking. It is a stack because a handler may Perform further messages, on this control
// too.
void TControl::CallHandler(TMessage& Message, std::size_t Level) {
  FRunning.emplace_back(Message.Msg, Level);
  // The handler may destroy this control (an event handler frees its form).
  struct Pop {
    TControl& control;
    TAliveGuard alive;
    ~Pop() {
      // Runs on exceptions as well, so the stack stays balanced; a freed control has no stack left
      // to pop.
      if (alive.Alive()) control.FRunning.pop_back();
    }
  } pop{*this, TAliveGuard(*this)};
  // Should the handler free this control, its function object goes too; like
  // a method that deletes its object, it touches nothing of itself after.
  FHandlers[Message.Msg][Level](Message);
}

// Goes one level down from the running handler. In a plain TWinControl, WM_CONTEXTMENU runs level
// 1; Inherited there calls TControl's level 0, and Inherited from that one ends in DefaultHandler.
// It also ends there when Message.Msg is no longer the number the handler was started for.
void TControl::Inherited(TMessage& Message) {
  if (FRunning.empty() || FRunning.back().first != Message.Msg || FRunning.back().second == 0) {
    DefaultHandler(Message);
    return;
  }
  CallHandler(Message, FRunning.back().second - 1);
}

// Calls WndProc directly without a window, which is how controls that have none get messages. The
// result is 0 unless a handler sets it.
LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
  TMessage message{Msg, WParam, LParam, 0};
  WndProc(message);
  return message.Result;
}

void TControl::WndProc(TMessage& Message) {
  UINT& msg = Message.Msg;
  // A control without csDoubleClicks sees the second press as an ordinary one. The difference of 2
  // between the left button's messages also holds for the right and middle buttons. It changes
  // Message itself, so the handlers see the new number.
  if (!FControlStyle.Contains(csDoubleClicks) &&
      (msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK))
    msg -= WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
  if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) FControlState.Include(csLButtonDown);
  if (msg == WM_LBUTTONUP) FControlState.Exclude(csLButtonDown);
  Dispatch(Message);
}

// Answers the text messages from FText for a control without a window; TWinControl hands them to
// its window procedure once it has one.
void TControl::DefaultHandler(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETTEXTLENGTH:
      Message.Result = static_cast<LRESULT>(FText.size());
      break;
    case WM_GETTEXT: {
      // A buffer of no size or a null pointer is left alone, and Result keeps its value.
      if (Message.WParam == 0 || !Message.LParam) break;
      // WParam counts the terminator too: a buffer of 4 leaves 3 bytes for text. AnsiCharBoundary
      // settles how many bytes are copied, and Result reports them without the terminator.
      const std::size_t n = AnsiCharBoundary(FText, Message.WParam - 1);
      auto* buffer = reinterpret_cast<char*>(Message.LParam);
      std::memcpy(buffer, FText.data(), n);
      buffer[n] = '\0';
      Message.Result = static_cast<LRESULT>(n);
      break;
    }
    case WM_SETTEXT:
      // A null pointer clears the caption. SetCaption does nothing for an unchanged text.
      SetCaption(Message.LParam ? reinterpret_cast<const char*>(Message.LParam) : "");
      Message.Result = true;
      break;
    default:
      break;
  }
}

// --- mouse ---

void TControl::DoMouseDown(const TMessage& Message, TMouseButton Button, TShiftState Shift) {
  if (FControlStyle.Contains(csNoStdEvents)) return;
  const TPoint p = MousePos(Message);
  MouseDown(Button, KeysToShiftState(Message.WParam) + Shift, p.x, p.y);
}

void TControl::DoMouseUp(const TMessage& Message, TMouseButton Button) {
  if (FControlStyle.Contains(csNoStdEvents)) return;
  const TPoint p = MousePos(Message);
  MouseUp(Button, KeysToShiftState(Message.WParam), p.x, p.y);
}

namespace {
// The left button is the fallback, so call this only with button messages.
TMouseButton ButtonOf(UINT msg) {
  switch (msg) {
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
      return mbRight;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
      return mbMiddle;
    default:
      return mbLeft;
  }
}
}  // namespace

// The press is passed on first, then the capture is taken and the click armed by csClicked, and
// the event comes last, so an OnMouseDown handler finds the state already set.
void TControl::WMButtonDown(TMessage& Message) {
  Inherited(Message);
  const TMouseButton button = ButtonOf(Message.Msg);
  if (button == mbLeft) {
    if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
    if (FControlStyle.Contains(csClickEvents)) FControlState.Include(csClicked);
  }
  DoMouseDown(Message, button, {});
}

// Click comes before the mouse-up event, and with the capture released. It needs csClicked from an
// earlier press on this control, so a button pressed elsewhere and let go here does not click.
void TControl::WMButtonUp(TMessage& Message) {
  Inherited(Message);
  const TMouseButton button = ButtonOf(Message.Msg);
  if (button == mbLeft) {
    if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(false);
    if (FControlState.Contains(csClicked)) {
      // Cleared before Click, so that messages arriving while the click handler runs cannot fire
      // the same click again.
      FControlState.Exclude(csClicked);
      const TAliveGuard alive(*this);
      // The capture brings in releases outside the control too; these end the press without a
      // click.
      if (InRect(ClientRect(), MousePos(Message))) Click();
      if (!alive.Alive()) return;
    }
  }
  DoMouseUp(Message, button);
}

// Does not set csClicked, so the second release gives no second click. A double click on a control
// with csClickEvents and csDoubleClicks thus raises MouseDown, Click, MouseUp, DblClick, MouseDown
// with ssDouble, MouseUp.
void TControl::WMButtonDblClk(TMessage& Message) {
  Inherited(Message);
  const TMouseButton button = ButtonOf(Message.Msg);
  if (button == mbLeft) {
    if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
    const TAliveGuard alive(*this);
    if (FControlStyle.Contains(csClickEvents)) DblClick();
    if (!alive.Alive()) return;
  }
  DoMouseDown(Message, button, {ssDouble});
}

void TControl::WMMouseMove(TMessage& Message) {
  Inherited(Message);
  if (FControlStyle.Contains(csNoStdEvents)) return;
  const TPoint p = MousePos(Message);
  MouseMove(KeysToShiftState(Message.WParam), p.x, p.y);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, std::int32_t X, std::int32_t Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

// The event is the last thing done here, so nothing of the control is touched if the handler frees
// it.
void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

// A release takes effect only if this control still holds the mouse; a control that has lost it to
// another must not take it away from there.
void TControl::SetMouseCapture(bool Value) {
  if (Value)
    CaptureControl() = this;
  else if (CaptureControl() == this)
    CaptureControl() = nullptr;
}

// The position is in screen coordinates. A result other than 0 means that an earlier receiver has
// already shown a menu.
void TControl::WMContextMenu(TMessage& Message) {
  if (Message.Result != 0) return;
  if (FPopupMenu && FPopupMenu->AutoPopup()) {
    TPoint p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
    // A menu asked for from the keyboard comes at (-1, -1): show it at the control.
    if (p.x == -1 && p.y == -1) p = ClientOrigin();
    // Tells the menu which control it opens for, which has to happen before Popup because several
    // controls can share one menu.
    FPopupMenu->SetPopupComponent(this);
    FPopupMenu->Popup(p.x, p.y);
    Message.Result = 1;
    return;
  }
  Inherited(Message);
}

// The menu is not owned. Its free notification lets Notification clear the pointer when the menu
// goes first, so the old menu's notification is withdrawn before the new one is asked for.
void TControl::SetPopupMenu(TPopupMenu* Value) {
  if (FPopupMenu == Value) return;
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = Value;
  if (Value) Value->FreeNotification(this);
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
}

// --- properties ---

void TControl::SetBounds(std::int32_t ALeft, std::int32_t ATop, std::int32_t AWidth,
                         std::int32_t AHeight) {
  // Unchanged bounds stop here, which also keeps an alignment pass from repainting controls that
  // already sit right.
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  // The area the control leaves is invalidated with the background erased, even for an opaque
  // control, because it no longer covers it. This has to happen while the fields still hold the
  // old place.
  InvalidateControl(FVisible, false);
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  Invalidate();
  RequestAlign();
}

void TControl::SetClientWidth(std::int32_t Value) {
  // Keeps the difference between outer and client width: with a width of 110 and a client width of
  // 100, asking for 200 sets 110 + 200 - 100 = 210.
  SetWidth(FWidth + Value - ClientWidth());
}
void TControl::SetClientHeight(std::int32_t Value) {
  SetHeight(FHeight + Value - ClientHeight());
}

// Adds up the positions through the parents until one with a window answers for itself. With the
// parent's origin at (100, 50), a control at (10, 20) starts at (110, 70). Without a parent, its
// own position counts as the screen position.
TPoint TControl::ClientOrigin() const {
  if (!FParent) return TPoint{FLeft, FTop};
  const TPoint origin = FParent->ClientOrigin();
  return TPoint{origin.x + FLeft, origin.y + FTop};
}

TPoint TControl::ClientToScreen(const TPoint& Point) const {
  const TPoint origin = ClientOrigin();
  return TPoint{Point.x + origin.x, Point.y + origin.y};
}

TPoint TControl::ScreenToClient(const TPoint& Point) const {
  const TPoint origin = ClientOrigin();
  return TPoint{Point.x - origin.x, Point.y - origin.y};
}

// Moving goes through RemoveControl, which destroys the control's window, and InsertControl, which
// makes a new one if the new parent has a window.
void TControl::SetParent(TWinControl* AParent) {
  if (FParent == AParent) return;
  if (AParent == this) throw EInvalidOperation("A control cannot have itself as its parent");
  if (FParent) FParent->RemoveControl(this);
  if (AParent) AParent->InsertControl(this);
}

TComponent* TControl::GetParentComponent() const {
  return FParent;
}

// A component that is not a TWinControl, and null too, leaves the parent as it is.
void TControl::SetParentComponent(TComponent* Value) {
  if (auto* parent = dynamic_cast<TWinControl*>(Value)) SetParent(parent);
}

void TControl::SetAlign(TAlign Value) {
  if (FAlign == Value) return;
  // RequestAlign does nothing for alNone, so a control that has just stopped aligning must call
  // its parent's Realign directly.
  const bool wasAligned = FAlign != alNone;
  FAlign = Value;
  // A control that stops aligning leaves room that the others take.
  if (wasAligned && FParent)
    FParent->Realign();
  else
    RequestAlign();
}

void TControl::RequestAlign() {
  // Aligned controls are placed from the parent's client area alone, so a
  // control that aligns to nothing moves without moving the others; a form
  // of many labels would otherwise align all of them for each one placed.
  if (FParent && FAlign != alNone) FParent->Realign();
}

// Alignment skips hidden controls, so the others are placed again after the flag has changed.
void TControl::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  Perform(CM_VISIBLECHANGED, Value ? 1 : 0, 0);
  RequestAlign();
}

void TControl::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  Perform(CM_ENABLEDCHANGED, 0, 0);
}

// A colour set here becomes the control's own, so FParentColor is cleared; CMParentColorChanged,
// which also comes through here, turns it back on. Setting the present colour returns early and
// leaves the flag alone.
void TControl::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  FParentColor = false;
  Perform(CM_COLORCHANGED, 0, 0);
}

// While the control is read from a stream the parent's colour is not fetched here; InsertControl
// sends the same message when the control joins a parent. Switching off keeps the current colour,
// since the handler then returns at once.
void TControl::SetParentColor(bool Value) {
  if (FParentColor == Value) return;
  FParentColor = Value;
  if (FParent && !ComponentState().Contains(csReading)) Perform(CM_PARENTCOLORCHANGED, 0, 0);
}

// Runs on a change of the font, whatever caused it, and so treats it as the control's own.
// Handlers that copy the parent's or the desktop's font must set their flag again afterwards.
// sfFont lets ChangeScale scale the font while loading.
void TControl::FontChanged() {
  FParentFont = false;
  FDesktopFont = false;
  ScalingFlags.Include(sfFont);
  Perform(CM_FONTCHANGED, 0, 0);
}

void TControl::SetParentFont(bool Value) {
  if (FParentFont == Value) return;
  FParentFont = Value;
  if (FParent && !ComponentState().Contains(csReading)) Perform(CM_PARENTFONTCHANGED, 0, 0);
}

// Switching on copies the desktop font at once; switching off keeps the present font.
void TControl::SetDesktopFont(bool Value) {
  if (FDesktopFont == Value) return;
  FDesktopFont = Value;
  Perform(CM_SYSFONTCHANGED, 0, 0);
}

void TControl::SetCursor(TCursor Value) {
  if (FCursor == Value) return;
  FCursor = Value;
  Perform(CM_CURSORCHANGED, 0, 0);
}

void TControl::SetShowHint(bool Value) {
  if (FShowHint == Value) return;
  FShowHint = Value;
  FParentShowHint = false;
  Perform(CM_SHOWHINTCHANGED, 0, 0);
}

void TControl::SetParentShowHint(bool Value) {
  if (FParentShowHint == Value) return;
  FParentShowHint = Value;
  if (FParent && !ComponentState().Contains(csReading)) Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
}

// The window gets the new text through TextChanged before CM_TEXTCHANGED is sent, so handlers of
// that message find both in step.
void TControl::SetCaption(std::string_view Value) {
  if (FText == Value) return;
  FText = Value;
  TextChanged();
  Perform(CM_TEXTCHANGED, 0, 0);
}

void TControl::SetControlStateFlag(TControlStateFlag Flag, bool On) {
  if (On)
    FControlState.Include(Flag);
  else
    FControlState.Exclude(Flag);
}

// --- notifications ---

void TControl::CMColorChanged(TMessage&) {
  Invalidate();
}

// With WParam set, LParam carries the colour; otherwise it is read from the parent. SetColor
// clears FParentColor if the colour differs, so the flag is restored or the control would stop
// following its parent.
void TControl::CMParentColorChanged(TMessage& Message) {
  if (!FParentColor || !FParent) return;
  SetColor(Message.WParam ? static_cast<TColor>(Message.LParam) : FParent->Color());
  FParentColor = true;
}

void TControl::CMFontChanged(TMessage&) {
  Invalidate();
}

// With WParam set, LParam points to a TFont that the sender must keep until the call returns. The
// flag is restored because copying the font runs FontChanged.
void TControl::CMParentFontChanged(TMessage& Message) {
  if (!FParentFont || !FParent) return;
  SetFont(Message.WParam ? *reinterpret_cast<const TFont*>(Message.LParam) : FParent->Font());
  FParentFont = true;
}

// AssignDesktopFont ends in FontChanged, which clears the flag; without setting it again, the next
// change of the desktop font would be missed.
void TControl::CMSysFontChanged(TMessage&) {
  if (!FDesktopFont) return;
  AssignDesktopFont(FFont);
  FDesktopFont = true;
}

void TControl::CMParentShowHintChanged(TMessage&) {
  if (!FParentShowHint || !FParent) return;
  SetShowHint(FParent->ShowHint());
  FParentShowHint = true;
}

// Passes true for visible even when hiding, because the freed area needs painting. The background
// may stay unerased only if the control is now shown and opaque.
void TControl::CMVisibleChanged(TMessage&) {
  InvalidateControl(true, FVisible && FControlStyle.Contains(csOpaque));
}

void TControl::CMEnabledChanged(TMessage&) {
  Invalidate();
}

// Sends the parent a WM_SETCURSOR as if the mouse had moved, so a new cursor shows without waiting
// for a real move.
void TControl::CMCursorChanged(TMessage&) {
  // The parent's window shows the cursor of the control under the pointer.
  if (FParent && FParent->HandleAllocated()) {
    HWND window = FParent->Handle();
    SendMessageA(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  }
}

// HTCLIENT is not 0, so the whole rectangle counts as a hit. A handler that answers 0 lets the
// mouse through to what lies behind.
void TControl::CMHitTest(TMessage& Message) {
  Message.Result = HTCLIENT;
}

// --- painting ---

void TControl::InvalidateControl(bool IsVisible, bool IsOpaque) {
  if (!IsVisible || !FParent || !FParent->HandleAllocated()) return;
  const TRect r = BoundsRect();
  InvalidateRect(FParent->Handle(), &r, IsOpaque ? false : true);
}

void TControl::Invalidate() {
  InvalidateControl(FVisible, FControlStyle.Contains(csOpaque));
}

void TControl::Update() {
  if (FParent) FParent->Update();
}

void TControl::Repaint() {
  Invalidate();
  Update();
}

// The parent's list is the stacking order with the topmost last: PaintControls draws from the
// front of the list and ControlAtPos searches from its back. A control with a window has to be
// raised there as well.
void TControl::BringToFront() {
  if (!FParent) return;
  auto& list = FParent->FControls;
  std::erase(list, this);
  list.push_back(this);
  if (auto* self = dynamic_cast<TWinControl*>(this); self && self->HandleAllocated())
    BringWindowToTop(self->Handle());
  Invalidate();
}

// Scales by M/D. During loading only the parts named in ScalingFlags are scaled; later, position,
// size and font all are.
void TControl::ChangeScale(std::int32_t M, std::int32_t D) {
  if (M == D) return;
  const TScalingFlags flags = ComponentState().Contains(csLoading)
                                  ? ScalingFlags
                                  : TScalingFlags{sfLeft, sfTop, sfWidth, sfHeight, sfFont};
  std::int32_t left = FLeft, top = FTop, width = FWidth, height = FHeight;
  if (flags.Contains(sfLeft)) left = MulDiv(FLeft, M, D);
  if (flags.Contains(sfTop)) top = MulDiv(FTop, M, D);
  // Scaling both edges and subtracting keeps neighbours touching. With 4/3, a control at 1 with
  // width 1 has its edges at 1 and 3, so its width is 2 and meets a neighbour moved from 2 to 3;
  // scaling the width alone would give 1 and leave a gap.
  if (flags.Contains(sfWidth)) width = MulDiv(FLeft + FWidth, M, D) - MulDiv(FLeft, M, D);
  if (flags.Contains(sfHeight)) height = MulDiv(FTop + FHeight, M, D) - MulDiv(FTop, M, D);
  SetBounds(left, top, width, height);
  // An inherited font is left out, since it arrives from the parent by CM_PARENTFONTCHANGED and
  // would otherwise be scaled twice.
  if (!FParentFont && flags.Contains(sfFont)) FFont.SetHeight(MulDiv(FFont.Height(), M, D));
}

// --- TControlCanvas ---

TControlCanvas::~TControlCanvas() {
  FreeHandle();
}

// The held device context belongs to the old control's window, so it goes back first; CreateHandle
// gets a fitting one at the next need.
void TControlCanvas::SetControl(TControl* Value) {
  if (FControl == Value) return;
  FreeHandle();
  FControl = Value;
}

// Releases only a context that CreateHandle fetched; one lent by WMPaint never enters
// FDeviceContext. The canvas lets go of it before it is released.
void TControlCanvas::FreeHandle() {
  if (!FDeviceContext) return;
  SetHandle(nullptr);
  ReleaseDC(nullptr, FDeviceContext);
  FDeviceContext = nullptr;
}

// Takes the control's own window, else its parent's, else null, for which GetDC gives the screen.
// The context is kept until FreeHandle.
void TControlCanvas::CreateHandle() {
  if (!FControl) return;
  if (!FDeviceContext) {
    HWND window = nullptr;
    if (auto* win = dynamic_cast<TWinControl*>(FControl); win && win->HandleAllocated())
      window = win->Handle();
    else if (TWinControl* parent = FControl->Parent(); parent && parent->HandleAllocated())
      window = parent->Handle();
    FDeviceContext = GetDC(window);
  }
  SetHandle(FDeviceContext);
}

// --- TGraphicControl ---

TGraphicControl::TGraphicControl(TComponent* AOwner)
    : TControl(AOwner), FCanvas(std::make_unique<TControlCanvas>()) {
  FCanvas->SetControl(this);
  MessageHandler(WM_PAINT, &TGraphicControl::WMPaint);
}

TGraphicControl::~TGraphicControl() = default;

// The context comes from the parent's PaintControls, already moved to the control's corner and
// clipped to its size; without one there is nothing to paint on.
void TGraphicControl::WMPaint(TMessage& Message) {
  auto* dc = reinterpret_cast<HDC>(Message.WParam);
  if (!dc) return;
  FCanvas->Lock();
  // A control that a paint handler freed took its canvas with it.
  struct Unlock {
    TControlCanvas& canvas;
    TAliveGuard alive;
    ~Unlock() {
      if (!alive.Alive()) return;
      // The context is a local object of PaintControls that ends after this message, so the canvas
      // must not keep it.
      canvas.SetHandle(nullptr);
      canvas.Unlock();
    }
  } unlock{*FCanvas, TAliveGuard(*this)};
  FCanvas->SetHandle(dc);
  Paint();
}

// --- TWinControl ---

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {
  MessageHandler(WM_PAINT, &TWinControl::WMPaint);
  MessageHandler(WM_ERASEBKGND, &TWinControl::WMEraseBkgnd);
  MessageHandler(WM_SIZE, &TWinControl::WMSize);
  MessageHandler(WM_MOVE, &TWinControl::WMMove);
  MessageHandler(WM_SETCURSOR, &TWinControl::WMSetCursor);
  MessageHandler(WM_DRAWITEM, &TWinControl::WMDrawItem);
  MessageHandler(WM_CONTEXTMENU, &TWinControl::WMContextMenu);
  MessageHandler(WM_MOUSELEAVE, &TWinControl::WMMouseLeave);
  MessageHandler(WM_SYSCOLORCHANGE, &TWinControl::WMSysColorChange);
  MessageHandler(WM_SETTINGCHANGE, &TWinControl::WMSettingChange);
  MessageHandler(CM_COLORCHANGED, &TWinControl::CMColorChanged);
  MessageHandler(CM_FONTCHANGED, &TWinControl::CMFontChanged);
  MessageHandler(CM_SHOWHINTCHANGED, &TWinControl::CMShowHintChanged);
  MessageHandler(CM_VISIBLECHANGED, &TWinControl::CMVisibleChanged);
  MessageHandler(CM_ENABLEDCHANGED, &TWinControl::CMEnabledChanged);
  MessageHandler(CM_CURSORCHANGED, &TWinControl::CMCursorChanged);
  MessageHandler(CM_SYSCOLORCHANGE, &TWinControl::CMPassOn);
  MessageHandler(CM_WININICHANGE, &TWinControl::CMPassOn);
  MessageHandler(CM_SYSFONTCHANGED, &TWinControl::CMSysFontChanged);
}

TWinControl::~TWinControl() {
  // Marks the control as being destroyed first, which keeps Realign from running while the
  // children are taken away.
  Destroying();
  // Children belong to their owners, not to their parent: they are cut
  // loose, their windows first, so that no Qt widget is freed twice.
  for (TControl* child : std::vector<TControl*>(FControls)) {
    if (auto* win = dynamic_cast<TWinControl*>(child)) win->DestroyHandle();
    child->FParent = nullptr;
  }
  FControls.clear();
  if (FWindow) {
    // Only the class procedure may see the last messages now.
    SetWindowProc(FHandle, TWindowProc(FDefWndProc));
    RemovePropA(FHandle, kControlProp);
    FWindow.reset();
    FHandle = nullptr;
  }
}

HWND TWinControl::Handle() {
  HandleNeeded();
  return FHandle;
}

// Creating the parent's window also creates those of its children, in which case the CreateHandle
// call below finds the handle set and returns.
void TWinControl::HandleNeeded() {
  if (FHandle) return;
  if (FParent) FParent->HandleNeeded();
  CreateHandle();
}

// Counts only for a control without a parent control. An existing window moves under the new one,
// or is destroyed for null; otherwise the value waits for CreateParams.
void TWinControl::SetParentWindow(HWND Value) {
  if (Value == FParentWindow) return;
  FParentWindow = Value;
  if (FParent || !FHandle) return;
  if (Value)
    glimra::SetParent(FHandle, Value);
  else
    DestroyHandle();
}

bool TWinControl::Showing() const {
  return FHandle && IsWindowVisible(FHandle);
}

TControl* TWinControl::Controls(std::int32_t Index) const {
  if (Index < 0 || Index >= ControlCount())
    throw EListError(FormatMessage("List index out of bounds (%d)", {IntToStr(Index)}));
  return FControls[static_cast<std::size_t>(Index)];
}

void TWinControl::InsertControl(TControl* AControl) {
  if (!AControl || AControl->FParent == this) return;
  // Walks up the ancestors, this control included. Were one of them inserted here, the parent
  // chain would become a ring and loops over it would not end.
  for (TWinControl* p = this; p; p = p->FParent)
    if (p == AControl) throw EInvalidOperation("A control cannot be its own parent");
  FControls.push_back(AControl);
  AControl->FParent = this;
  // The child takes over colour, font and hint setting if it follows its parent, before its window
  // is made, so that the window starts with them.
  AControl->Perform(CM_PARENTCOLORCHANGED, 0, 0);
  AControl->Perform(CM_PARENTFONTCHANGED, 0, 0);
  AControl->Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
  if (auto* win = dynamic_cast<TWinControl*>(AControl)) {
    // If both have windows, the child's moves over. If only the child has one, it is destroyed and
    // comes back with the parent's. If only the parent has one, the child's is made now.
    if (win->HandleAllocated()) {
      if (HandleAllocated())
        glimra::SetParent(win->FHandle, FHandle);
      else
        win->DestroyHandle();
    } else if (HandleAllocated()) {
      win->CreateHandle();
    }
  }
  AControl->Invalidate();
  if (AControl->FAlign != alNone) Realign();
}

void TWinControl::RemoveControl(TControl* AControl) {
  if (!AControl || AControl->FParent != this) return;
  // Needs FParent to find the window to repaint, so it comes before the link is cut.
  AControl->InvalidateControl(AControl->FVisible, false);
  if (auto* win = dynamic_cast<TWinControl*>(AControl)) win->DestroyHandle();
  std::erase(FControls, AControl);
  // Tells a running PaintControls that its copy of the list may hold freed controls.
  ++FControlsRemoved;
  AControl->FParent = nullptr;
  if (CaptureControl() == AControl) CaptureControl() = nullptr;
  if (AControl->FAlign != alNone && !ComponentState().Contains(csDestroying)) Realign();
}

// Searches from the topmost child down. Children with windows are skipped because they receive
// their own mouse messages. CM_HITTEST gets the child's own coordinates: (30, 20) on a child at
// (10, 5) is asked as (20, 15).
TControl* TWinControl::ControlAtPos(const TPoint& Pos, bool AllowDisabled) const {
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
    TControl* c = *it;
    if (dynamic_cast<TWinControl*>(c)) continue;
    if (!c->FVisible || (!c->FEnabled && !AllowDisabled)) continue;
    if (!InRect(c->BoundsRect(), Pos)) continue;
    if (c->Perform(CM_HITTEST, 0, MAKELPARAM(Pos.x - c->FLeft, Pos.y - c->FTop)) != 0) return c;
  }
  return nullptr;
}

// Reports only children owned by Root; a child with another owner is left out.
void TWinControl::GetChildren(const std::function<void(TComponent*)>& Proc,
                              const TComponent* Root) const {
  TControl::GetChildren(Proc, Root);
  for (TControl* child : FControls)
    if (child->Owner() == Root) Proc(child);
}

// Changes the style of a living window in place; without one, CreateParams picks up the field
// later.
void TWinControl::SetTabStop(bool Value) {
  if (Value == FTabStop) return;
  FTabStop = Value;
  if (!FHandle) return;
  const auto style = static_cast<DWORD>(GetWindowLongPtrA(FHandle, GWL_STYLE));
  SetWindowLongPtrA(FHandle, GWL_STYLE, Value ? style | WS_TABSTOP : style & ~WS_TABSTOP);
}

bool TWinControl::Focused() const {
  return FHandle && GetFocus() == FHandle;
}

// --- windows ---

void TWinControl::CreateParams(TCreateParams& Params) {
  Params = TCreateParams{};
  Params.Caption = Caption();
  Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
  if (ControlStyle().Contains(csAcceptsControls)) {
    Params.Style |= WS_CLIPCHILDREN;
    Params.ExStyle |= WS_EX_CONTROLPARENT;
  }
  if (Visible()) Params.Style |= WS_VISIBLE;
  if (!Enabled()) Params.Style |= WS_DISABLED;
  if (FTabStop) Params.Style |= WS_TABSTOP;
  Params.X = Left();
  Params.Y = Top();
  Params.Width = Width();
  Params.Height = Height();
  // Reads the parent's handle without creating it. A parent with no window gives null, which
  // CreateWnd rejects for a child window.
  if (FParent)
    Params.WndParent = FParent->HandleAllocated() ? FParent->FHandle : nullptr;
  else
    Params.WndParent = FParentWindow;
  Params.WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  Params.WindowClass.lpfnWndProc = DefWindowProcA;
  Params.WinClassName = ClassName();
}

// Takes over procedure, style and background of a registered class, while WinClassName stays the
// control's own. A null or unknown name leaves the defaults.
void TWinControl::CreateSubClass(TCreateParams& Params, const char* ControlClassName) {
  WNDCLASSA info;
  if (ControlClassName && GetClassInfoA(nullptr, ControlClassName, &info))
    Params.WindowClass = info;
}

void TWinControl::CreateWnd() {
  TCreateParams params;
  CreateParams(params);
  if ((params.Style & WS_CHILD) && !params.WndParent)
    throw EInvalidOperation(FormatMessage("Control '%s' has no parent window", {Name()}));
  // Set before the window exists, because messages sent during its creation already reach
  // DefaultHandler, which calls this procedure.
  FDefWndProc = params.WindowClass.lpfnWndProc;
  // The control's own class: the base class's procedure and background with
  // whatever style CreateParams left.
  WNDCLASSA registered;
  const bool known = GetClassInfoA(nullptr, params.WinClassName.c_str(), &registered);
  // A registered class is reused if procedure, style and background agree. Otherwise it is
  // registered anew under the same name, so that changed class settings take effect.
  if (!known || registered.lpfnWndProc != params.WindowClass.lpfnWndProc ||
      registered.style != params.WindowClass.style ||
      registered.hbrBackground != params.WindowClass.hbrBackground) {
    if (known) UnregisterClassA(params.WinClassName.c_str(), nullptr);
    WNDCLASSA own = params.WindowClass;
    own.lpszClassName = params.WinClassName.c_str();
    if (!RegisterClassA(&own)) throw EOutOfResources("Error creating window class");
  }
  CreateWindowHandle(params);
  if (!FHandle) throw EOutOfResources("Error creating window");
  // WParam carries a pointer to a QFont here, not a font handle; the last argument asks for a
  // redraw.
  Perform(WM_SETFONT, reinterpret_cast<WPARAM>(&Font().ToQFont()), 1);
}

void TWinControl::CreateWindowHandle(const TCreateParams& Params) {
  FWindow = CreateWindowExA(
      Params.ExStyle, Params.WinClassName, Params.Caption, Params.Style, Params.X, Params.Y,
      Params.Width, Params.Height, Params.WndParent, 0,
      [this](HWND w, UINT m, WPARAM wp, LPARAM lp) { return MainWndProc(w, m, wp, lp); },
      Params.Param);
  if (!FWindow) {
    // A message during the failed creation may have set FHandle through MainWndProc, and CreateWnd
    // tests it to report the failure.
    FHandle = nullptr;
    return;
  }
  FHandle = FWindow.get();
  SetPropA(FHandle, kControlProp, reinterpret_cast<LPARAM>(this));
}

// The property goes first, so FindControl no longer returns this control. FHandle stays set until
// the window is gone, because its last messages still need it in DefaultHandler.
void TWinControl::DestroyWnd() {
  if (!FWindow) return;
  RemovePropA(FHandle, kControlProp);
  FWindow.reset();
  FHandle = nullptr;
}

// Does nothing if there is a window already. csCreating is cleared again even if CreateWnd throws.
void TWinControl::CreateHandle() {
  if (FHandle) return;
  SetControlStateFlag(csCreating, true);
  struct Done {
    TWinControl& c;
    ~Done() { c.SetControlStateFlag(csCreating, false); }
  } done{*this};
  CreateWnd();
  // The children follow, since their windows need this handle as parent. The copy of the list
  // stands up to changes made by messages during creation.
  for (TControl* child : std::vector<TControl*>(FControls))
    if (auto* win = dynamic_cast<TWinControl*>(child)) win->CreateHandle();
}

// Takes down the children's windows before its own; the control objects and their list stay, so
// CreateHandle can build them all again.
void TWinControl::DestroyHandle() {
  if (!FHandle) return;
  for (TControl* child : FControls)
    if (auto* win = dynamic_cast<TWinControl*>(child)) win->DestroyHandle();
  SetControlStateFlag(csDestroyingHandle, true);
  struct Done {
    TWinControl& c;
    ~Done() { c.SetControlStateFlag(csDestroyingHandle, false); }
  } done{*this};
  DestroyWnd();
}

// Applies settings that count only at creation. Without a window there is nothing to do, as the
// next creation reads them anyway.
void TWinControl::RecreateWnd() {
  if (!FHandle) return;
  DestroyHandle();
  CreateHandle();
}

LRESULT TWinControl::MainWndProc(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam) {
  // The first messages come while the window is being made.
  if (!FHandle) FHandle = Window;
  TMessage message{Msg, WParam, LParam, 0};
  try {
    WndProc(message);
  } catch (...) {
    HandleWindowException(Window, std::current_exception());
  }
  return message.Result;
}

// With a window the class procedure has the last word, which is how native painting, text and
// input work; without one, TControl answers from its fields.
void TWinControl::DefaultHandler(TMessage& Message) {
  if (!FHandle) {
    TControl::DefaultHandler(Message);
    return;
  }
  Message.Result = CallWindowProcA(TWindowProc(FDefWndProc), FHandle, Message.Msg, Message.WParam,
                                   Message.LParam);
}

void TWinControl::TextChanged() {
  if (FHandle) SendMessageA(FHandle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Caption().c_str()));
}

// Mouse messages that belong to a child without a window are taken out here, before this control's
// own handlers see them.
void TWinControl::WndProc(TMessage& Message) {
  if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST && IsControlMouseMsg(Message))
    return;
  TControl::WndProc(Message);
}

// Mouse messages over a child without a window, or for one that holds the
// mouse, go to that child in its own coordinates.
bool TWinControl::IsControlMouseMsg(TMessage& Message) {
  TControl* target = nullptr;
  // While a control holds the mouse, the position does not matter. If the holder is a child here
  // without a window it gets the message, otherwise this control handles it itself.
  if (TControl* capture = CaptureControl())
    target = capture->FParent == this && !dynamic_cast<TWinControl*>(capture) ? capture : nullptr;
  else
    target = ControlAtPos(MousePos(Message), false);
  if (!target) return false;
  const TPoint p = MousePos(Message);
  const TAliveGuard alive(*this);
  Message.Result = target->Perform(Message.Msg, Message.WParam,
                                   MAKELPARAM(p.x - target->FLeft, p.y - target->FTop));
  if (!alive.Alive()) return true;
  // A press that went to a child does not count as a press on this control.
  if (IsMouseButtonMessage(Message.Msg) && Message.Msg != WM_LBUTTONUP &&
      Message.Msg != WM_RBUTTONUP && Message.Msg != WM_MBUTTONUP)
    SetControlStateFlag(csLButtonDown, false);
  return true;
}

void TWinControl::SetBounds(std::int32_t ALeft, std::int32_t ATop, std::int32_t AWidth,
                            std::int32_t AHeight) {
  if (ALeft == Left() && ATop == Top() && AWidth == Width() && AHeight == Height()) return;
  const bool resized = AWidth != Width() || AHeight != Height();
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  // The fields are set before the window moves, so the WM_SIZE and WM_MOVE it causes find matching
  // values in UpdateBounds. A window cannot have a negative size, hence the limit of 0.
  if (FHandle) MoveWindow(FHandle, ALeft, ATop, std::max(0, AWidth), std::max(0, AHeight), true);
  // A new size moves this control's own children; RequestAlign then lets the parent place this
  // control among its siblings.
  if (resized) Realign();
  RequestAlign();
}

TRect TWinControl::ClientRect() const {
  if (!FHandle) return TControl::ClientRect();
  TRect r;
  GetClientRect(FHandle, &r);
  return r;
}

TPoint TWinControl::ClientOrigin() const {
  if (!FHandle) return TControl::ClientOrigin();
  TPoint p{0, 0};
  glimra::ClientToScreen(FHandle, &p);
  return p;
}

// Takes the bounds from the window after it was moved or sized from outside. It writes the fields
// directly, as SetBounds would move the window again. GetWindowRect gives screen coordinates: a
// left edge at 150 under a parent whose client area starts at 100 becomes 50.
void TWinControl::UpdateBounds() {
  if (!FHandle) return;
  TRect r;
  GetWindowRect(FHandle, &r);
  if (HWND parent = GetParent(FHandle)) {
    TPoint topLeft{r.Left, r.Top};
    glimra::ScreenToClient(parent, &topLeft);
    r = Rect(topLeft.x, topLeft.y, topLeft.x + r.Width(), topLeft.y + r.Height());
  }
  const bool resized = r.Width() != Width() || r.Height() != Height();
  FLeft = r.Left;
  FTop = r.Top;
  FWidth = r.Width();
  FHeight = r.Height();
  if (resized) Realign();
}

void TWinControl::Invalidate() {
  if (FHandle) InvalidateRect(FHandle, nullptr, ControlStyle().Contains(csOpaque) ? false : true);
}

void TWinControl::Update() {
  if (FHandle) UpdateWindow(FHandle);
}

// Alignment is held back while children and control change size and runs once at the end;
// otherwise half-scaled controls would be aligned in between.
void TWinControl::ChangeScale(std::int32_t M, std::int32_t D) {
  if (M == D) return;
  DisableAlign();
  for (TControl* child : std::vector<TControl*>(FControls)) child->ChangeScale(M, D);
  TControl::ChangeScale(M, D);
  EnableAlign();
}

// --- alignment ---

void TWinControl::EnableAlign() {
  if (FAlignLevel > 0 && --FAlignLevel == 0) Realign();
}

// Placing a child calls RequestAlign, which comes back here; FAligning ends that recursion, and
// Done clears it even on an exception.
void TWinControl::Realign() {
  if (FAlignLevel > 0 || FAligning || ComponentState().Contains(csDestroying)) return;
  FAligning = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{FAligning};
  TRect r = ClientRect();
  AdjustClientRect(r);
  AlignControls(nullptr, r);
}

// Rect is the room still free and shrinks with each control placed at an edge. In 200 by 100, a
// top control 20 high leaves 200 by 80, a left one 50 wide is placed at (0, 20) with height 80,
// and a client control gets 150 by 80 at (50, 20).
void TWinControl::AlignControls(TControl* /*AControl*/, TRect& Rect) {
  const auto place = [&](TAlign align) {
    std::vector<TControl*> list;
    for (TControl* c : FControls)
      if (c->FAlign == align && c->FVisible) list.push_back(c);
    // Nearest the edge they align to first.
    std::stable_sort(list.begin(), list.end(), [align](TControl* a, TControl* b) {
      switch (align) {
        case alTop:
          return a->FTop < b->FTop;
        case alBottom:
          return a->FTop + a->FHeight > b->FTop + b->FHeight;
        case alLeft:
          return a->FLeft < b->FLeft;
        case alRight:
          return a->FLeft + a->FWidth > b->FLeft + b->FWidth;
        default:
          return false;
      }
    });
    for (TControl* c : list) {
      // Once the edges have used up the room, the rest can become negative; the sizes stop at 0.
      const std::int32_t w = std::max(0, Rect.Width()), h = std::max(0, Rect.Height());
      switch (align) {
        case alTop:
          c->SetBounds(Rect.Left, Rect.Top, w, c->FHeight);
          // Reads the height after SetBounds, so a control that settles on another height still
          // takes exactly its room.
          Rect.Top += c->FHeight;
          break;
        case alBottom:
          c->SetBounds(Rect.Left, Rect.Bottom - c->FHeight, w, c->FHeight);
          Rect.Bottom -= c->FHeight;
          break;
        case alLeft:
          c->SetBounds(Rect.Left, Rect.Top, c->FWidth, h);
          Rect.Left += c->FWidth;
          break;
        case alRight:
          c->SetBounds(Rect.Right - c->FWidth, Rect.Top, c->FWidth, h);
          Rect.Right -= c->FWidth;
          break;
        case alClient:
          // Leaves Rect alone, so several client controls get the same area and lie on top of each
          // other.
          c->SetBounds(Rect.Left, Rect.Top, w, h);
          break;
        default:
          break;
      }
    }
  };
  // Top and bottom come first and span the full width, left and right share the height between
  // them, and client takes the rest.
  for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) place(align);
}

// --- painting ---

void TWinControl::PaintControls(HDC DC, const TRect& Area) {
  QPainter& painter = DC->Painter();
  const TAliveGuard alive(*this);
  const std::uint64_t removed = FControlsRemoved;
  for (TControl* c : std::vector<TControl*>(FControls)) {
    // An earlier child's paint may have freed this control or a later child,
    // which takes it out of the list first.
    if (!alive.Alive()) return;
    // The search runs only after something was removed. It compares the pointer without following
    // it, as the child may already be freed.
    if (FControlsRemoved != removed &&
        std::find(FControls.begin(), FControls.end(), c) == FControls.end())
      continue;
    if (dynamic_cast<TWinControl*>(c) || !c->FVisible) continue;
    const TRect r = c->BoundsRect();
    if (r.Right <= Area.Left || r.Left >= Area.Right || r.Bottom <= Area.Top ||
        r.Top >= Area.Bottom)
      continue;
    // The child draws from (0, 0) and cannot paint outside its rectangle; restore undoes both
    // shifts for the next one. The painter belongs to DC, so it is still valid if a child's paint
    // frees this control.
    painter.save();
    painter.translate(r.Left, r.Top);
    painter.setClipRect(QRect(0, 0, r.Width(), r.Height()), Qt::IntersectClip);
    {
      TDeviceContext child(painter);
      c->Perform(WM_PAINT, reinterpret_cast<WPARAM>(&child), 0);
    }
    painter.restore();
  }
}

void TWinControl::WMPaint(TMessage& Message) {
  auto* dc = reinterpret_cast<HDC>(Message.WParam);
  const TAliveGuard alive(*this);
  // The native paint may raise events (owner drawing) that free this control.
  DefaultHandler(Message);
  if (!dc || !alive.Alive()) return;
  const auto* paint = reinterpret_cast<const PAINTSTRUCT*>(Message.LParam);
  // The native paint has already run, so the children appear on top of it. Without a PAINTSTRUCT
  // the whole client area is painted.
  PaintControls(dc, paint ? paint->rcPaint : ClientRect());
}

void TWinControl::WMEraseBkgnd(TMessage& Message) {
  auto* dc = reinterpret_cast<HDC>(Message.WParam);
  if (!dc) return;
  const TRect r = ClientRect();
  dc->Painter().fillRect(DeviceRect(r), ColorToQColor(Color()));
  // Tells the sender that the background is done, so no other is drawn.
  Message.Result = 1;
}

// --- sizes, cursors, reflected and passed-on messages ---

void TWinControl::WMSize(TMessage& Message) {
  UpdateBounds();
  Inherited(Message);
}

void TWinControl::WMMove(TMessage& Message) {
  UpdateBounds();
  Inherited(Message);
}

// The child under the pointer comes first, then this control's cursor. If both are crDefault, the
// native handling chooses, which keeps for example a text field's own cursor.
void TWinControl::WMSetCursor(TMessage& Message) {
  if (reinterpret_cast<HWND>(Message.WParam) == FHandle && LOWORD(Message.LParam) == HTCLIENT) {
    TPoint p;
    GetCursorPos(&p);
    glimra::ScreenToClient(FHandle, &p);
    TCursor cursor = crDefault;
    if (TControl* c = ControlAtPos(p, false)) cursor = c->Cursor();
    if (cursor == crDefault) cursor = Cursor();
    if (cursor != crDefault) {
      SetWindowCursor(FHandle, CursorToQCursor(cursor));
      Message.Result = true;
      return;
    }
  }
  Inherited(Message);
}

// A draw request of a child window goes back to the control behind it.
void TWinControl::WMDrawItem(TMessage& Message) {
  const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam);
  if (item && FindControl(item->hwndItem)) {
    Message.Result =
        SendMessageA(item->hwndItem, CN_BASE + Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  Inherited(Message);
}

// The position is converted only to find the child. The child gets the original LParam, since
// TControl::WMContextMenu expects screen coordinates. If it shows no menu, this control's own
// handling follows.
void TWinControl::WMContextMenu(TMessage& Message) {
  if (Message.Result != 0) return;
  TPoint p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
  if (FHandle) glimra::ScreenToClient(FHandle, &p);
  if (TControl* c = ControlAtPos(p, false); c && c->PopupMenu()) {
    Message.Result = c->Perform(Message.Msg, Message.WParam, Message.LParam);
    if (Message.Result != 0) return;
  }
  Inherited(Message);
}

void TWinControl::WMMouseLeave(TMessage& Message) {
  Perform(CM_MOUSELEAVE, 0, 0);
  Inherited(Message);
}

// Only windows get the system's message; sending it on as a CM_ message also reaches children
// without one.
void TWinControl::WMSysColorChange(TMessage& Message) {
  Perform(CM_SYSCOLORCHANGE, Message.WParam, Message.LParam);
  Inherited(Message);
}

void TWinControl::WMSettingChange(TMessage& Message) {
  // Text may measure and look different under the new settings.
  ClearTextCaches();
  Perform(CM_WININICHANGE, Message.WParam, Message.LParam);
  // The desktop font is read again when the sender names no particular setting or the window
  // metrics changed, as these include the fonts.
  if (Message.WParam == 0 || Message.WParam == SPI_SETNONCLIENTMETRICS)
    Perform(CM_SYSFONTCHANGED, 0, 0);
  Inherited(Message);
}

// This control changes first, because children that follow it read the colour from it when
// notified.
void TWinControl::CMColorChanged(TMessage& Message) {
  Inherited(Message);
  NotifyControls(CM_PARENTCOLORCHANGED);
}

// The native window gets the new font before the children copy it from this control.
void TWinControl::CMFontChanged(TMessage& Message) {
  Inherited(Message);
  if (FHandle) Perform(WM_SETFONT, reinterpret_cast<WPARAM>(&Font().ToQFont()), 1);
  NotifyControls(CM_PARENTFONTCHANGED);
}

void TWinControl::CMShowHintChanged(TMessage& Message) {
  Inherited(Message);
  NotifyControls(CM_PARENTSHOWHINTCHANGED);
}

void TWinControl::CMVisibleChanged(TMessage& Message) {
  // Shows the window without activating it, so making a control visible does not take the focus.
  if (FHandle) ShowWindow(FHandle, Visible() ? SW_SHOWNOACTIVATE : SW_HIDE);
  Inherited(Message);
}

void TWinControl::CMEnabledChanged(TMessage& Message) {
  if (FHandle) EnableWindow(FHandle, Enabled() ? true : false);
  Inherited(Message);
}

// Asks its own window rather than the parent's, so TControl's handler is not called.
void TWinControl::CMCursorChanged(TMessage& Message) {
  if (!FHandle) return;
  SendMessageA(FHandle, WM_SETCURSOR, reinterpret_cast<WPARAM>(FHandle),
               MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  Message.Result = 0;
}

void TWinControl::CMPassOn(TMessage& Message) {
  Broadcast(Message);
}

// Updates its own font first; the broadcast then reaches children that follow the desktop on their
// own account.
void TWinControl::CMSysFontChanged(TMessage& Message) {
  Inherited(Message);
  Broadcast(Message);
}

// Hands the same message to the children in turn and stops as soon as one sets a result. It works
// on a copy of the list because a handler may add or remove controls.
void TWinControl::Broadcast(TMessage& Message) {
  for (TControl* c : std::vector<TControl*>(FControls)) {
    c->WndProc(Message);
    if (Message.Result != 0) return;
  }
}

// WParam is 0, which tells the children to read the new value from their parent.
void TWinControl::NotifyControls(UINT Msg) {
  TMessage message{Msg, 0, 0, 0};
  Broadcast(message);
}

}  // namespace glimra
