#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "glimra/glimra_export.h"
#include "glimra/platform/Classes.h"
#include "glimra/platform/Graphics.h"
#include "glimra/platform/Messages.h"
#include "glimra/platform/SysUtils.h"
#include "glimra/platform/Types.h"
#include "glimra/platform/Window.h"

class QCursor;

namespace glimra {

// A set of up to 32 values of an enumeration.
template <class E>
class TSet {
 public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> values) {
    for (E v : values) Include(v);
  }
  constexpr bool Contains(E v) const { return (bits_ & Bit(v)) != 0; }
  constexpr void Include(E v) { bits_ |= Bit(v); }
  constexpr void Exclude(E v) { bits_ &= ~Bit(v); }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr std::uint32_t Bits() const { return bits_; }
  constexpr TSet operator+(TSet other) const { return FromBits(bits_ | other.bits_); }
  constexpr TSet operator-(TSet other) const { return FromBits(bits_ & ~other.bits_); }
  friend constexpr bool operator==(TSet, TSet) = default;

 private:
  static constexpr std::uint32_t Bit(E v) { return 1u << static_cast<unsigned>(v); }
  static constexpr TSet FromBits(std::uint32_t bits) {
    TSet s;
    s.bits_ = bits;
    return s;
  }
  std::uint32_t bits_ = 0;
};

enum TAlign : std::uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
enum TMouseButton : std::uint8_t { mbLeft, mbRight, mbMiddle };
enum TShiftStateFlag : std::uint8_t { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateFlag>;
enum TDragMode : std::uint8_t { dmManual, dmAutomatic };

enum TControlStyleFlag : std::uint8_t {
  csAcceptsControls,
  csCaptureMouse,
  csDesignInteractive,
  csClickEvents,
  csFramed,
  csSetCaption,
  csOpaque,
  csDoubleClicks,
  csFixedWidth,
  csFixedHeight,
  csNoDesignVisible,
  csReplicatable,
  csNoStdEvents,
  csDisplayDragImage,
  csReflector,
  csActionClient,
  csMenuEvents
};
using TControlStyle = TSet<TControlStyleFlag>;

enum TControlStateFlag : std::uint8_t {
  csLButtonDown,
  csClicked,
  csPalette,
  csReadingState,
  csAlignmentNeeded,
  csFocusing,
  csCreating,
  csPaintCopy,
  csCustomPaint,
  csDestroyingHandle,
  csDocking
};
using TControlState = TSet<TControlStateFlag>;

enum TScalingFlag : std::uint8_t { sfLeft, sfTop, sfWidth, sfHeight, sfFont };
using TScalingFlags = TSet<TScalingFlag>;

// Cursor identifiers; the negative ones are the system's shapes.
using TCursor = std::int16_t;
inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crNone = -1;
inline constexpr TCursor crArrow = -2;
inline constexpr TCursor crCross = -3;
inline constexpr TCursor crIBeam = -4;
inline constexpr TCursor crSizeNESW = -6;
inline constexpr TCursor crSizeNS = -7;
inline constexpr TCursor crSizeNWSE = -8;
inline constexpr TCursor crSizeWE = -9;
inline constexpr TCursor crUpArrow = -10;
inline constexpr TCursor crHourGlass = -11;
inline constexpr TCursor crDrag = -12;
inline constexpr TCursor crNoDrop = -13;
inline constexpr TCursor crHSplit = -14;
inline constexpr TCursor crVSplit = -15;
inline constexpr TCursor crMultiDrag = -16;
inline constexpr TCursor crSQLWait = -17;
inline constexpr TCursor crNo = -18;
inline constexpr TCursor crAppStart = -19;
inline constexpr TCursor crHelp = -20;
inline constexpr TCursor crHandPoint = -21;
inline constexpr TCursor crSizeAll = -22;

// The Qt cursor of an identifier; crDefault and unknown ones give the arrow.
GLIMRA_EXPORT QCursor CursorToQCursor(TCursor cursor);

using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;

class TControl;
class TWinControl;
class TPopupMenu;

// A tooltip request, sent as CM_HINTSHOW with a pointer to it in lParam. A
// handler may change the text and placement; a non-zero result shows nothing.
struct GLIMRA_EXPORT THintInfo {
  TControl* HintControl = nullptr;
  TPoint HintPos;  // screen position of the tooltip's top-left corner
  std::int32_t HintMaxWidth = 0;
  TColor HintColor = clInfoBk;
  TRect CursorRect;  // the tooltip stays while the pointer is inside (client coordinates)
  TPoint CursorPos;  // pointer in HintControl's client coordinates
  std::int32_t ReshowTimeout = 0;
  std::int32_t HideTimeout = 0;
  std::string HintStr;
  void* HintData = nullptr;
};

// The part of a hint before the first "|", and the part after it (all of a
// hint without one).
GLIMRA_EXPORT std::string GetShortHint(std::string_view hint);
GLIMRA_EXPORT std::string GetLongHint(std::string_view hint);

// The control that receives the mouse while a button is held over it.
GLIMRA_EXPORT TControl* GetCaptureControl();
GLIMRA_EXPORT void SetCaptureControl(TControl* control);

// The control whose window is window, or nullptr for a window of no control.
GLIMRA_EXPORT TWinControl* FindControl(HWND window);

// A window over a widget of the program's, to be the ParentWindow of controls
// placed in it. The draw requests that their windows send it go back to the
// controls, as a parent control sends them; everything else gets the default
// processing. Destroy the controls' windows before the widget goes.
GLIMRA_EXPORT std::unique_ptr<TWindow> AdoptParentWindow(QWidget* Widget);

// A visual component. Its messages go through WndProc to the handlers that
// each class registers by message number (the most derived class's first;
// a handler passes a message on with Inherited), and end in DefaultHandler.
class GLIMRA_EXPORT TControl : public TComponent {
 public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;
  std::string ClassName() const override { return "TControl"; }

  std::int32_t Left() const { return FLeft; }
  std::int32_t Top() const { return FTop; }
  std::int32_t Width() const { return FWidth; }
  std::int32_t Height() const { return FHeight; }
  void SetLeft(std::int32_t Value) { SetBounds(Value, FTop, FWidth, FHeight); }
  void SetTop(std::int32_t Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
  void SetWidth(std::int32_t Value) { SetBounds(FLeft, FTop, Value, FHeight); }
  void SetHeight(std::int32_t Value) { SetBounds(FLeft, FTop, FWidth, Value); }
  virtual void SetBounds(std::int32_t ALeft, std::int32_t ATop, std::int32_t AWidth,
                         std::int32_t AHeight);
  TRect BoundsRect() const { return Rect(FLeft, FTop, FLeft + FWidth, FTop + FHeight); }
  void SetBoundsRect(const TRect& R) { SetBounds(R.Left, R.Top, R.Width(), R.Height()); }
  virtual TRect ClientRect() const { return Rect(0, 0, FWidth, FHeight); }
  std::int32_t ClientWidth() const { return ClientRect().Width(); }
  std::int32_t ClientHeight() const { return ClientRect().Height(); }
  void SetClientWidth(std::int32_t Value);
  void SetClientHeight(std::int32_t Value);
  // Screen position of the client area's top-left corner.
  virtual TPoint ClientOrigin() const;
  TPoint ClientToScreen(const TPoint& Point) const;
  TPoint ScreenToClient(const TPoint& Point) const;

  TWinControl* Parent() const { return FParent; }
  virtual void SetParent(TWinControl* AParent);
  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);

  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool Value);
  TFont& Font() { return FFont; }
  const TFont& Font() const { return FFont; }
  void SetFont(const TFont& Value) { FFont.Assign(&Value); }
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool Value);
  // The font follows the desktop's icon font.
  bool DesktopFont() const { return FDesktopFont; }
  void SetDesktopFont(bool Value);

  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);
  TCursor DragCursor() const { return FDragCursor; }
  void SetDragCursor(TCursor Value) { FDragCursor = Value; }
  TDragMode DragMode() const { return FDragMode; }
  void SetDragMode(TDragMode Value) { FDragMode = Value; }
  const std::string& Hint() const { return FHint; }
  void SetHint(std::string Value) { FHint = std::move(Value); }
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  bool ParentShowHint() const { return FParentShowHint; }
  void SetParentShowHint(bool Value);
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* Value);
  const std::string& Caption() const { return FText; }
  void SetCaption(std::string_view Value);

  TControlStyle ControlStyle() const { return FControlStyle; }
  void SetControlStyle(TControlStyle Value) { FControlStyle = Value; }
  TControlState ControlState() const { return FControlState; }
  bool MouseCapture() const { return GetCaptureControl() == this; }
  void SetMouseCapture(bool Value);

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;

  // Marks the control for painting; Update paints what is marked; Repaint both.
  virtual void Invalidate();
  virtual void Update();
  void Repaint();
  void Refresh() { Repaint(); }
  void BringToFront();

  LRESULT Perform(UINT Msg, WPARAM WParam, LPARAM LParam);
  virtual void WndProc(TMessage& Message);
  // Calls the handler registered for the message, or DefaultHandler.
  void Dispatch(TMessage& Message);
  virtual void DefaultHandler(TMessage& Message);

  // Scales position, size and (without ParentFont) the font by M / D. While
  // the control is being read, only what ScalingFlags names is scaled.
  virtual void ChangeScale(std::int32_t M, std::int32_t D);

  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;

 protected:
  using TMessageHandler = std::function<void(TMessage&)>;

  // Registers a handler for a message number; a derived class registers
  // after its base, so its handler runs first.
  void SetMessageHandler(UINT Msg, TMessageHandler Handler);
  template <class C>
  void MessageHandler(UINT Msg, void (C::*Method)(TMessage&)) {
    C* self = static_cast<C*>(this);
    SetMessageHandler(Msg, [self, Method](TMessage& m) { (self->*Method)(m); });
  }
  // From inside a handler: the handler the message would have met next.
  void Inherited(TMessage& Message);

  virtual void MouseDown(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y);
  virtual void MouseMove(TShiftState Shift, std::int32_t X, std::int32_t Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y);
  virtual void Click();
  virtual void DblClick();

  void Notification(TComponent* AComponent, TOperation Operation) override;
  void RequestAlign();
  // Invalidates the control's area of its parent's window.
  void InvalidateControl(bool IsVisible, bool IsOpaque);
  void SetControlStateFlag(TControlStateFlag Flag, bool On);
  // Called by the platform when the caption changed.
  virtual void TextChanged() {}

  TScalingFlags ScalingFlags{sfLeft, sfTop, sfWidth, sfHeight, sfFont};

 private:
  friend class TWinControl;
  void CallHandler(TMessage& Message, std::size_t Level);
  void FontChanged();
  void DoMouseDown(const TMessage& Message, TMouseButton Button, TShiftState Shift);
  void DoMouseUp(const TMessage& Message, TMouseButton Button);
  void WMButtonDown(TMessage& Message);
  void WMButtonUp(TMessage& Message);
  void WMButtonDblClk(TMessage& Message);
  void WMMouseMove(TMessage& Message);
  void WMContextMenu(TMessage& Message);
  void CMColorChanged(TMessage& Message);
  void CMParentColorChanged(TMessage& Message);
  void CMFontChanged(TMessage& Message);
  void CMParentFontChanged(TMessage& Message);
  void CMSysFontChanged(TMessage& Message);
  void CMParentShowHintChanged(TMessage& Message);
  void CMVisibleChanged(TMessage& Message);
  void CMEnabledChanged(TMessage& Message);
  void CMCursorChanged(TMessage& Message);
  void CMHitTest(TMessage& Message);

  std::unordered_map<UINT, std::vector<TMessageHandler>> FHandlers;
  // Message number and level of each handler running, innermost last.
  std::vector<std::pair<UINT, std::size_t>> FRunning;

  TWinControl* FParent = nullptr;
  std::int32_t FLeft = 0;
  std::int32_t FTop = 0;
  std::int32_t FWidth = 0;
  std::int32_t FHeight = 0;
  TAlign FAlign = alNone;
  bool FVisible = true;
  bool FEnabled = true;
  TColor FColor = clWindow;
  bool FParentColor = true;
  TFont FFont;
  bool FParentFont = true;
  bool FDesktopFont = false;
  TCursor FCursor = crDefault;
  TCursor FDragCursor = crDrag;
  TDragMode FDragMode = dmManual;
  std::string FHint;
  bool FShowHint = false;
  bool FParentShowHint = true;
  TPopupMenu* FPopupMenu = nullptr;
  std::string FText;
  TControlStyle FControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  TControlState FControlState;
};

// A canvas bound to a control. Without a device of its own it draws on a
// device context of the control's window (of its parent's window for a
// control without one), which it gives back when destroyed.
class GLIMRA_EXPORT TControlCanvas : public TCanvas {
 public:
  TControlCanvas() = default;
  ~TControlCanvas() override;
  std::string ClassName() const override { return "TControlCanvas"; }

  TControl* Control() const { return FControl; }
  void SetControl(TControl* Value);
  // Detaches the canvas and gives back a device context it took.
  void FreeHandle();

 protected:
  void CreateHandle() override;

 private:
  TControl* FControl = nullptr;
  HDC FDeviceContext = nullptr;
};

// A control without a window of its own: its parent paints it after its own
// painting and passes it the mouse messages over its bounds.
class GLIMRA_EXPORT TGraphicControl : public TControl {
 public:
  explicit TGraphicControl(TComponent* AOwner);
  ~TGraphicControl() override;
  std::string ClassName() const override { return "TGraphicControl"; }

  TCanvas& Canvas() { return *FCanvas; }

 protected:
  // Draws on Canvas, in client coordinates.
  virtual void Paint() {}

 private:
  void WMPaint(TMessage& Message);
  std::unique_ptr<TControlCanvas> FCanvas;
};

// How CreateWnd makes the window.
struct GLIMRA_EXPORT TCreateParams {
  std::string Caption;
  DWORD Style = 0;
  DWORD ExStyle = 0;
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  HWND WndParent = nullptr;
  void* Param = nullptr;
  WNDCLASSA WindowClass;
  std::string WinClassName;
};

// A control with a native window: a Qt widget made by CreateWnd and really
// destroyed by DestroyWnd. Its window procedure is the control's WndProc; the
// procedure of the class it was made from (by default, or through
// CreateSubClass) is its DefaultHandler.
class GLIMRA_EXPORT TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;
  std::string ClassName() const override { return "TWinControl"; }

  // The window, made (with its parents' windows) when it does not exist yet.
  HWND Handle();
  // The window that a control without a parent control is created in, such
  // as one that another toolkit's widget stands for (AdoptParentWindow).
  // Changing it moves an existing window there, or destroys it for nullptr.
  HWND ParentWindow() const { return FParentWindow; }
  void SetParentWindow(HWND Value);
  bool HandleAllocated() const { return FHandle != nullptr; }
  void HandleNeeded();
  bool Showing() const;
  // Whether Tab stops at the control's window.
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool Value);
  // Whether the control's window has the keyboard focus.
  bool Focused() const;

  std::int32_t ControlCount() const { return static_cast<std::int32_t>(FControls.size()); }
  TControl* Controls(std::int32_t Index) const;
  void InsertControl(TControl* AControl);
  void RemoveControl(TControl* AControl);
  // The topmost visible child without a window of its own at Pos (client
  // coordinates), or nullptr.
  TControl* ControlAtPos(const TPoint& Pos, bool AllowDisabled) const;

  void SetBounds(std::int32_t ALeft, std::int32_t ATop, std::int32_t AWidth,
                 std::int32_t AHeight) override;
  TRect ClientRect() const override;
  TPoint ClientOrigin() const override;
  void Invalidate() override;
  void Update() override;
  void ChangeScale(std::int32_t M, std::int32_t D) override;

  void DisableAlign() { ++FAlignLevel; }
  void EnableAlign();
  void Realign();
  // Paints the children without windows over what dc holds.
  void PaintControls(HDC DC, const TRect& Area);
  // Passes a message on to every child control.
  void Broadcast(TMessage& Message);
  void NotifyControls(UINT Msg);

  void DefaultHandler(TMessage& Message) override;
  void WndProc(TMessage& Message) override;
  // For a writer: what the base lists, then the child controls Root owns.
  void GetChildren(const std::function<void(TComponent*)>& Proc,
                   const TComponent* Root) const override;

 protected:
  virtual void CreateParams(TCreateParams& Params);
  virtual void CreateWnd();
  virtual void DestroyWnd();
  virtual void CreateWindowHandle(const TCreateParams& Params);
  // Bases the window class on a registered class: its procedure becomes the
  // default handler of the control's messages.
  void CreateSubClass(TCreateParams& Params, const char* ControlClassName);
  // Destroys the window and creates it again, if it exists.
  void RecreateWnd();
  void CreateHandle();
  void DestroyHandle();
  virtual void AlignControls(TControl* AControl, TRect& Rect);
  virtual void AdjustClientRect(TRect& /*Rect*/) {}
  void TextChanged() override;

 private:
  friend class TControl;
  LRESULT MainWndProc(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam);
  bool IsControlMouseMsg(TMessage& Message);
  void UpdateBounds();
  void WMPaint(TMessage& Message);
  void WMEraseBkgnd(TMessage& Message);
  void WMSize(TMessage& Message);
  void WMMove(TMessage& Message);
  void WMSetCursor(TMessage& Message);
  void WMDrawItem(TMessage& Message);
  void WMContextMenu(TMessage& Message);
  void WMMouseLeave(TMessage& Message);
  void WMSysColorChange(TMessage& Message);
  void WMSettingChange(TMessage& Message);
  void CMColorChanged(TMessage& Message);
  void CMFontChanged(TMessage& Message);
  void CMShowHintChanged(TMessage& Message);
  void CMVisibleChanged(TMessage& Message);
  void CMEnabledChanged(TMessage& Message);
  void CMCursorChanged(TMessage& Message);
  void CMPassOn(TMessage& Message);
  void CMSysFontChanged(TMessage& Message);

  HWND FHandle = nullptr;
  HWND FParentWindow = nullptr;
  std::unique_ptr<TWindow> FWindow;
  WNDPROC FDefWndProc = nullptr;
  std::vector<TControl*> FControls;
  // Counts removals from FControls, so that a walk over a copy of it needs to
  // look a child up again only after a handler may have removed one.
  std::uint64_t FControlsRemoved = 0;
  std::int32_t FAlignLevel = 0;
  bool FAligning = false;
  bool FTabStop = false;
};

}  // namespace glimra
