#include "glimra/statusbar/GlimraBar.h"

#include <QCoreApplication>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "glimra/markup/TextHelpers.h"
#include "glimra/markup/Wrapping.h"
#include "glimra/platform/ClassRegistry.h"
#include "glimra/platform/CodePage.h"
#include "glimra/platform/CommCtrl.h"
#include "glimra/platform/ControlProperties.h"
#include "glimra/platform/DateTime.h"
#include "glimra/platform/Forms.h"
#include "glimra/platform/ImageList.h"
#include "glimra/platform/Keyboard.h"
#include "glimra/platform/KeyboardIndicators.h"
#include "glimra/platform/Menus.h"
#include "glimra/platform/ShellApi.h"
#include "glimra/platform/SysUtils.h"
#include "glimra/platform/WinApi.h"
#include "glimra/platform/Window.h"
#include "glimra/statusbar/BarAccessible.h"
#include "glimra/statusbar/PanelLinks.h"
#include "glimra/statusbar/PanelPainter.h"
#include "glimra/statusbar/PartLayout.h"

namespace glimra {

namespace {

// Form descriptions name the image list as a component; any other class is
// refused as an assignment would be.
TCustomImageList* ImageListFromComponent(TComponent* Component) {
  if (!Component) return nullptr;
  if (auto* list = dynamic_cast<TCustomImageList*>(Component)) return list;
  throw EConvertError(
      FormatMessage("Cannot assign a %s to a %s", {Component->ClassName(), "TImageList"}));
}

constexpr UINT_PTR kTimerId = 111;
constexpr UINT kTimerPeriod = 100;
constexpr std::int32_t kLastTick = 10;
// The ticks at which blinking text changes between shown and hidden.
constexpr std::int32_t kBlinkShows = 5;
constexpr std::int32_t kBlinkHides = 10;

// The lock keys as one tick sees them: each is read once, when the first
// panel that shows it asks, however many panels show it.
class TLockKeys {
 public:
  bool On(int VirtualKey) {
    std::optional<bool>& toggled = Slot(VirtualKey);
    if (!toggled) toggled = (GetKeyState(VirtualKey) & 1) != 0;
    return *toggled;
  }
  // The state of the key a lock-key panel of Style shows; none for others.
  std::optional<bool> Of(TGlimraPanelStyle Style) {
    switch (Style) {
      case psNumLock:
        return On(VK_NUMLOCK);
      case psCapsLock:
        return On(VK_CAPITAL);
      case psScrollLock:
        return On(VK_SCROLL);
      default:
        return std::nullopt;
    }
  }

 private:
  std::optional<bool>& Slot(int VirtualKey) {
    switch (VirtualKey) {
      case VK_NUMLOCK:
        return FNum;
      case VK_CAPITAL:
        return FCaps;
      default:
        return FScroll;
    }
  }

  std::optional<bool> FNum, FCaps, FScroll;
};

LPARAM TextParam(const std::string& Text) {
  return reinterpret_cast<LPARAM>(Text.c_str());
}

// A reference read from a form description must name a component of the
// right class.
TPopupMenu* PopupMenuOf(TComponent* Value) {
  if (!Value) return nullptr;
  if (auto* menu = dynamic_cast<TPopupMenu*>(Value)) return menu;
  throw EConvertError(
      FormatMessage("Cannot assign a %s to a %s", {Value->ClassName(), "TPopupMenu"}));
}

}  // namespace

TGlimraBar::TGlimraBar(TComponent* AOwner) : TWinControl(AOwner), FPanels(this, this) {
  MessageHandler(WM_GETTEXTLENGTH, &TGlimraBar::WMGetTextLength);
  MessageHandler(WM_PAINT, &TGlimraBar::WMPaint);
  MessageHandler(WM_SIZE, &TGlimraBar::WMSize);
  MessageHandler(WM_TIMER, &TGlimraBar::WMTimer);
  MessageHandler(CM_PARENTFONTCHANGED, &TGlimraBar::CMParentFontChanged);
  MessageHandler(CM_COLORCHANGED, &TGlimraBar::CMColorChanged);
  MessageHandler(CM_SYSCOLORCHANGE, &TGlimraBar::CMSysColorChange);
  MessageHandler(CM_WININICHANGE, &TGlimraBar::CMWinIniChange);
  MessageHandler(CM_SYSFONTCHANGED, &TGlimraBar::CMSysFontChanged);
  MessageHandler(CM_FONTCHANGED, &TGlimraBar::CMFontChanged);
  MessageHandler(CN_DRAWITEM, &TGlimraBar::CNDrawItem);
  MessageHandler(CM_HINTSHOW, &TGlimraBar::CMHintShow);
  MessageHandler(WM_SETFOCUS, &TGlimraBar::WMSetFocus);
  MessageHandler(WM_KILLFOCUS, &TGlimraBar::WMKillFocus);
  MessageHandler(WM_GETDLGCODE, &TGlimraBar::WMGetDlgCode);
  MessageHandler(WM_KEYDOWN, &TGlimraBar::WMKeyDown);
  MessageHandler(WM_GETOBJECT, &TGlimraBar::WMGetObject);

  SetControlStyle({csCaptureMouse, csClickEvents, csOpaque, csDoubleClicks});
  SetColor(clBtnFace);
  SetHeight(19);
  SetAlign(alBottom);
  FCanvas.SetControl(this);
  SetParentFont(false);
  AdoptSystemFont();
  SetControlStyle(ControlStyle() + TControlStyle{csAcceptsControls});
}

TGlimraBar::~TGlimraBar() {
  if (FLockObserver) RemoveLockIndicatorObserver(FLockObserver);
  // The window goes first: while it exists its messages reach this object's
  // handlers, which must not outlive the panels and canvas they use.
  Destroying();
  DestroyHandle();
}

// ---------------------------------------------------------------- properties

void TGlimraBar::SetSimpleText(const std::string& Value) {
  if (Value == FSimpleText) return;
  FSimpleText = Value;
  SyncSimpleText();
}

void TGlimraBar::SetSimplePanel(bool Value) {
  if (Value == FSimplePanel) return;
  FSimplePanel = Value;
  if (!HandleAllocated()) return;
  SendMessageA(Handle(), SB_SIMPLE, Value ? 1 : 0, 0);
  // The simple part hides the panels and their links.
  if (Value) MoveFocus(-1);
  UpdateTabStop();
}

void TGlimraBar::SetSizeGrip(bool Value) {
  if (Value == FSizeGrip) return;
  FSizeGrip = Value;
  RecreateWnd();
}

void TGlimraBar::SetUseSystemFont(bool Value) {
  if (Value == FUseSystemFont) return;
  FUseSystemFont = Value;
  if (!Value) return;
  if (ParentFont()) SetParentFont(false);
  AdoptSystemFont();
}

void TGlimraBar::SetTimerOnDemand(bool Value) {
  if (Value == FTimerOnDemand) return;
  FTimerOnDemand = Value;
  if (Value && FollowsLockIndicators()) {
    FLockObserver = AddLockIndicatorObserver([this] { RefreshLockPanels(); });
  } else if (FLockObserver) {
    RemoveLockIndicatorObserver(std::exchange(FLockObserver, 0));
  }
  UpdateTimer();
}

void TGlimraBar::RefreshLockPanels() {
  TLockKeys keys;
  const std::int32_t count = FPanels.Count();
  for (std::int32_t i = 0; i < count; ++i) {
    TGlimraPanel& panel = *FPanels.Items(i);
    if (const std::optional<bool> on = keys.Of(panel.Style()))
      panel.SetText(TickedText(panel, *on));
  }
}

void TGlimraBar::SetPartBorders(bool Value) {
  if (Value == FPartBorders) return;
  FPartBorders = Value;
  SyncPanels(false, false);
}

void TGlimraBar::SetImages(TCustomImageList* Value) {
  if (Value != FImages) {
    if (FImages) FImages->RemoveFreeNotification(this);
    if (Value) Value->FreeNotification(this);
  }
  FImages = Value;
  PicturesChanged();
}

void TGlimraBar::SetPictureReaders(TPictureReaders Value) {
  if (Value == FPictures.Readers()) return;
  FPictures.SetReaders(Value);
  PicturesChanged();
}

void TGlimraBar::AddPicture(const std::string& Name, const QImage& Picture) {
  FPictures.Add(Name, Picture);
  PicturesChanged();
}

void TGlimraBar::RemovePicture(const std::string& Name) {
  if (!FPictures.Find(Name)) return;
  FPictures.Remove(Name);
  PicturesChanged();
}

void TGlimraBar::PicturesChanged() {
  // A picture's width moves the links after it, and a link that holds only a
  // picture shows or goes with it.
  FLinkPanels.clear();
  FPanelLinks.clear();
  UpdateTabStop();
  // Erased first, as a changed panel text is: a picture that goes leaves no
  // pixels behind.
  if (HandleAllocated()) InvalidateRect(Handle(), nullptr, true);
}

void TGlimraBar::SetRightToLeftReading(bool Value) {
  if (Value == RightToLeftReading()) return;
  const std::int32_t flags = FCanvas.TextFlags();
  FCanvas.SetTextFlags(Value ? flags | ETO_RTLREADING : flags & ~ETO_RTLREADING);
  // Every link moves to where the other direction draws it.
  FLinkPanels.clear();
  FPanelLinks.clear();
  UpdateTabStop();
  if (HandleAllocated()) InvalidateRect(Handle(), nullptr, true);
}

bool TGlimraBar::IsFontStored() const {
  return !FUseSystemFont && !ParentFont() && !DesktopFont();
}

void TGlimraBar::ChangeScale(std::int32_t M, std::int32_t D) {
  // The platform reads the flags only while the bar is being read; they are
  // put back so that a later read without the system font scales fully.
  struct TRestore {
    TScalingFlags& flags;
    TScalingFlags saved;
    ~TRestore() { flags = saved; }
  } restore{ScalingFlags, ScalingFlags};
  if (FUseSystemFont) ScalingFlags = TScalingFlags{sfTop};
  TWinControl::ChangeScale(M, D);
}

// ---------------------------------------------------------------- window

void TGlimraBar::CreateParams(TCreateParams& Params) {
  INITCOMMONCONTROLSEX init;
  init.dwICC = ICC_BAR_CLASSES;
  if (!InitCommonControlsEx(&init)) InitCommonControls();
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, STATUSCLASSNAME);
  const bool onForm = dynamic_cast<TCustomForm*>(Parent()) != nullptr;
  Params.Style |= FSizeGrip && onForm ? SBARS_SIZEGRIP : CCS_TOP;
  Params.WindowClass.style &= ~CS_HREDRAW;
}

void TGlimraBar::CreateWnd() {
  TBarAccessible::InstallHostFactory();
  TWinControl::CreateWnd();
  SyncPanels(true, false);
  if (!FSimpleText.empty()) SendMessageA(Handle(), SB_SETTEXT, SB_SIMPLEID, TextParam(FSimpleText));
  if (FSimplePanel) SendMessageA(Handle(), SB_SIMPLE, 1, 0);
  FTimerId = 0;
  UpdateTimer();
}

void TGlimraBar::DestroyWnd() {
  if (FTimerId) KillTimer(Handle(), FTimerId);
  FTimerId = 0;
  FTimerBySecond = false;
  TWinControl::DestroyWnd();
}

TGlimraBar::TTickPace TGlimraBar::PaceOf(const TGlimraPanel& Panel) const {
  switch (Panel.Style()) {
    case psTime:
    case psDate:
      return TTickPace::Seconds;
    case psNumLock:
    case psCapsLock:
    case psScrollLock:
      return FLockObserver == 0 ? TTickPace::Tenths : TTickPace::None;
    case psHTML:
      return Panel.TextBlinks() ? TTickPace::Tenths : TTickPace::None;
    case psText:
    case psOwnerDraw:
    case psProgress:
      break;
  }
  return TTickPace::None;
}

void TGlimraBar::ArmTimer(TTickPace Pace) {
  FTimerBySecond = Pace == TTickPace::Seconds;
  if (!FTimerBySecond) {
    FTimerId = SetTimer(Handle(), kTimerId, kTimerPeriod, nullptr);
    return;
  }
  // Shown times change only when the second does: one wake then, and none
  // early, which would show the old second and wake again.
  SYSTEMTIME now;
  GetLocalTime(&now);
  const UINT toNextSecond = 1000 - std::min<UINT>(now.wMilliseconds, 999);
  FTimerId = SetCoalescableTimer(Handle(), kTimerId, toNextSecond, nullptr, TIMERV_NO_COALESCING);
}

void TGlimraBar::StartTimerFor(const TGlimraPanel& Panel) {
  if (!FTimerOnDemand || !HandleAllocated()) return;
  const TTickPace pace = PaceOf(Panel);
  if (pace == TTickPace::None) return;
  if (FTimerId && (pace == TTickPace::Seconds || !FTimerBySecond)) return;
  ArmTimer(pace);
}

void TGlimraBar::UpdateTimer() {
  if (!HandleAllocated()) return;
  TTickPace pace = FTimerOnDemand ? TTickPace::None : TTickPace::Tenths;
  for (std::int32_t i = 0; pace != TTickPace::Tenths && i < FPanels.Count(); ++i)
    pace = std::max(pace, PaceOf(*FPanels.Items(i)));
  if (pace == TTickPace::None) {
    if (FTimerId) KillTimer(Handle(), FTimerId);
    FTimerId = 0;
    FTimerBySecond = false;
    return;
  }
  // The tenths' timer runs on by itself; the seconds' one is aimed anew.
  if (pace == TTickPace::Tenths && FTimerId && !FTimerBySecond) return;
  ArmTimer(pace);
}

void TGlimraBar::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && AComponent != nullptr && AComponent == FImages) FImages = nullptr;
  TWinControl::Notification(AComponent, Operation);
}

void TGlimraBar::Loaded() {
  TWinControl::Loaded();
  TickPanels();
}

// ---------------------------------------------------------------- panels

void TGlimraBar::SyncPanels(bool UpdateParts, bool PushText) {
  if (!HandleAllocated()) return;
  const std::int32_t count = std::min(FPanels.Count(), kMaxPanelParts);
  if (UpdateParts) {
    std::vector<std::int32_t> widths;
    widths.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) widths.push_back(FPanels.Items(i)->Width());
    const std::vector<std::int32_t> edges = LayoutParts(widths);
    SendMessageA(Handle(), SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
    if (count == 0) SendMessageA(Handle(), SB_SETTEXT, 0, TextParam(std::string()));
  }
  for (std::int32_t i = 0; i < count; ++i) SyncPanel(i, PushText);
  if (UpdateParts) UpdateTabStop();
  // A timer on demand stops with the last panel that needed it, not a tick later.
  if (UpdateParts && FTimerOnDemand) UpdateTimer();
}

std::vector<std::int32_t> TGlimraBar::LayoutParts(std::span<const std::int32_t> Widths) {
  return PartEdges(Widths);
}

void TGlimraBar::SyncPanel(std::int32_t Index, bool PushText) {
  if (!HandleAllocated()) return;
  TGlimraPanel& panel = *FPanels.Items(Index);
  if (PushText) {
    PushPanel(panel, Index);
  } else {
    MarkPanel(panel, Index);
    StartTimerFor(panel);
  }
}

void TGlimraBar::MarkPanel(TGlimraPanel& Panel, std::int32_t Index) {
  Panel.SetTextPending(true);
  // A panel past the parts has no rectangle; asking for one by its index
  // could name the simple part instead.
  if (Index >= kMaxPanelParts) return;
  TRect part;
  if (SendMessageA(Handle(), SB_GETRECT, static_cast<WPARAM>(Index),
                   reinterpret_cast<LPARAM>(&part)))
    InvalidateRect(Handle(), &part, true);
}

void TGlimraBar::PushPanel(TGlimraPanel& Panel, std::int32_t Index) {
  if (!Panel.TextPending()) return;
  // Sending a later panel's index would spill into the flag bits.
  if (Index >= kMaxPanelParts) return;
  Panel.SetTextPending(false);
  const UINT flags = PanelTextFlags(FPartBorders ? Panel.Bevel() : pbNone, Panel.Style());
  const std::string text = PanelSendText(Panel);
  SendMessageA(Handle(), SB_SETTEXT, flags | static_cast<UINT>(Index), TextParam(text));
  UpdateTabStop(Index);
  // What was sent is what a reader hears of; nobody listens without a tool.
  if (TBarAccessible* accessible = TBarAccessible::Find(Handle()->Widget()))
    accessible->PanelPainted(Index);
}

void TGlimraBar::SyncSimpleText() {
  if (HandleAllocated()) SendMessageA(Handle(), SB_SETTEXT, SB_SIMPLEID, TextParam(FSimpleText));
}

// ---------------------------------------------------------------- painting

void TGlimraBar::PaintPanel(TGlimraPanel& Panel, const TRect& Rect) {
  switch (Panel.Style()) {
    case psHTML:
      PaintFormattedPanel(FCanvas, Panel.Text(), Rect, FImages, FTickCount > 5, FURLColor,
                          &FPictures);
      return;
    case psProgress:
      PaintProgressPanel(FCanvas, Panel.Progress(), Rect);
      return;
    default:
      if (OnDrawPanel)
        OnDrawPanel(this, &Panel, Rect);
      else
        FCanvas.FillRect(Rect);
      return;
  }
}

void TGlimraBar::TickPanels() {
  TLockKeys keys;
  const std::int32_t count = FPanels.Count();
  for (std::int32_t i = 0; i < count; ++i) {
    TGlimraPanel& panel = *FPanels.Items(i);
    switch (panel.Style()) {
      case psHTML:
        RefreshBlink(panel);
        break;
      case psTime:
      case psDate:
        panel.SetText(TickedText(panel, false));
        break;
      case psNumLock:
      case psCapsLock:
      case psScrollLock:
        panel.SetText(TickedText(panel, *keys.Of(panel.Style())));
        break;
      case psText:
      case psOwnerDraw:
      case psProgress:
        break;
    }
  }
}

std::string TGlimraBar::TickedText(const TGlimraPanel& Panel, bool LockOn) {
  switch (Panel.Style()) {
    case psTime:
      return FormatDateTime(Panel.TimeFormat(), Now());
    case psDate:
      return FormatDateTime(Panel.DateFormat(), Now());
    // The key names are the widget's texts, which a program's translator
    // may change; without one they stay as they are.
    case psNumLock:
      return LockOn ? QStringToAnsi(QCoreApplication::translate("glimra::StatusBar", "NUM")) : "";
    case psCapsLock:
      return LockOn ? QStringToAnsi(QCoreApplication::translate("glimra::StatusBar", "CAP")) : "";
    case psScrollLock:
      return LockOn ? QStringToAnsi(QCoreApplication::translate("glimra::StatusBar", "SCRL")) : "";
    default:
      return Panel.Text();
  }
}

void TGlimraBar::RefreshBlink(TGlimraPanel& Panel) {
  // The tick is tested first: it is the cheaper test, and most ticks end here.
  if (FTickCount != kBlinkShows && FTickCount != kBlinkHides) return;
  if (!Panel.TextBlinks()) return;
  // Text changes only through its setter, which marks the panel; two real
  // changes leave the text as it was and the panel pending.
  const std::string text = Panel.Text();
  Panel.SetText(std::string());
  Panel.SetText(text);
}

bool TGlimraBar::FireHint() {
  if (!OnHint) return false;
  OnHint(this);
  return true;
}

// ---------------------------------------------------------------- links

std::int32_t TGlimraBar::PanelAtX(std::int32_t X) {
  if (!HandleAllocated()) return -1;
  // Panels past the parts have none; their indices would name the simple part.
  return PartAtX(Handle(), std::min(FPanels.Count(), kMaxPanelParts), X);
}

bool TGlimraBar::HasLinks(const TGlimraPanel& Panel) const {
  return !FFormattedLinksOnly || Panel.Style() == psHTML;
}

std::string TGlimraBar::AnchorAtPoint(std::int32_t X, std::int32_t Y) {
  const std::int32_t index = PanelAtX(X);
  if (index < 0 || !HasLinks(*FPanels.Items(index))) return std::string();
  const TRect bounds = PartRect(Handle(), index);
  return LinkAtPoint(FCanvas, FPanels.Items(index)->Text(), bounds, FImages, FURLColor,
                     TPoint{X, Y}, nullptr, &FPictures);
}

std::string TGlimraBar::AnchorForInput(std::int32_t X, std::int32_t Y, std::exception_ptr& Error) {
  const std::int32_t index = PanelAtX(X);
  if (index < 0 || !HasLinks(*FPanels.Items(index))) return std::string();
  const TRect bounds = PartRect(Handle(), index);
  return LinkAtPoint(FCanvas, FPanels.Items(index)->Text(), bounds, FImages, FURLColor,
                     TPoint{X, Y}, &Error, &FPictures);
}

void TGlimraBar::MouseMove(TShiftState Shift, std::int32_t X, std::int32_t Y) {
  const TAliveGuard alive(*this);
  // A panel whose markup fails must not take the mouse from the others.
  std::exception_ptr error;
  const std::string anchor = AnchorForInput(X, Y, error);
  // A tooltip belongs to one panel; the next rest of the pointer asks anew.
  const std::int32_t panel = PanelAtX(X);
  if (panel != FHintPanel) {
    Application->CancelHint();
    FHintPanel = panel;
  }
  if (!anchor.empty()) {
    if (Cursor() == crDefault || FLastAnchor != anchor) {
      FLastAnchor = anchor;
      SetCursor(crHandPoint);
      if (FAnchorHint) Application->CancelHint();
      if (OnAnchorEnter) OnAnchorEnter(this, anchor);
    }
  } else if (Cursor() == crHandPoint) {
    SetCursor(crDefault);
    if (OnAnchorExit) OnAnchorExit(this, std::string());
  }
  // The handlers may have destroyed the bar.
  if (alive.Alive()) TWinControl::MouseMove(Shift, X, Y);
  if (error) std::rethrow_exception(error);
}

void TGlimraBar::MouseDown(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y) {
  const TAliveGuard alive(*this);
  TWinControl::MouseDown(Button, Shift, X, Y);
  if (!alive.Alive()) return;
  std::exception_ptr error;
  const std::string anchor = AnchorForInput(X, Y, error);
  if (!anchor.empty()) PressAnchor(anchor);
  if (error) std::rethrow_exception(error);
}

void TGlimraBar::PressAnchor(const std::string& Anchor) {
  if (OpensThroughShell(Anchor))
    ShellExecuteA(nullptr, "open", Anchor.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  else if (OnAnchorClick)
    OnAnchorClick(this, Anchor);
}

// ---------------------------------------------------------------- keyboard

TRect TGlimraBar::PanelRect(std::int32_t Index) {
  TRect rect = PartRect(Handle(), Index);
  InflateRect(&rect, -SB_BORDERWIDTH, -SB_BORDERWIDTH);
  return rect;
}

const std::vector<TMarkupLink>& TGlimraBar::PanelLinks(std::int32_t Index) {
  static const std::vector<TMarkupLink> none;
  const std::int32_t parts = std::min(FPanels.Count(), kMaxPanelParts);
  if (!HandleAllocated() || Index < 0 || Index >= parts) return none;
  const TGlimraPanel& panel = *FPanels.Items(Index);
  if (panel.Style() != psHTML || FSimplePanel) return none;
  // Accessibility tools ask for one link after another; laying the panel out
  // for each would make a walk of its links quadratic.
  TLinkLayout made{panel.TextStamp(), PanelRect(Index), Font().Generation(), FImages};
  if (FImages) {
    made.ImageWidth = FImages->Width();
    made.ImageHeight = FImages->Height();
    made.ImageCount = FImages->Count();
  }
  made.LinkColor = FURLColor;
  FPanelLinks.resize(static_cast<std::size_t>(parts));
  auto& [kept, links] = FPanelLinks[static_cast<std::size_t>(Index)];
  if (kept == made && kept.TextStamp != 0) return links;
  // Laid out in the control's font, as a paint lays it out, and the canvas
  // keeps the font the hit test relies on.
  TFont font;
  font.Assign(&FCanvas.Font());
  struct TRestoreFont {
    TCanvas& canvas;
    TFont& font;
    ~TRestoreFont() { canvas.Font().Assign(&font); }
  } restore{FCanvas, font};
  FCanvas.Font().Assign(&Font());
  // Listing links must not fail a layout change, showing the form or a key
  // press: a panel whose markup raises offers the links drawn before the
  // failure, and its error is reported where the panel is painted.
  kept = TLinkLayout{};
  std::exception_ptr error;
  links = MarkupLinks(FCanvas, panel.Text(), made.Rect, FImages, FURLColor, &error, &FPictures);
  if (error) {
    try {
      std::rethrow_exception(error);
    } catch (const Exception&) {
    }
  }
  kept = made;
  return links;
}

std::vector<TBarLink> TGlimraBar::KeyboardLinks() {
  std::vector<TBarLink> links;
  const std::int32_t count = HandleAllocated() ? std::min(FPanels.Count(), kMaxPanelParts) : 0;
  for (std::int32_t i = 0; i < count; ++i)
    for (const TMarkupLink& link : PanelLinks(i)) links.push_back(TBarLink{i, link});
  return links;
}

// Tab stops at the bar only while it shows a link.
void TGlimraBar::RefreshLinkState(std::int32_t Index, bool PartsMoved) {
  const TGlimraPanel& panel = *FPanels.Items(Index);
  const std::uint64_t font = Font().Generation();
  TLinkState& known = FLinkPanels[static_cast<std::size_t>(Index)];
  const bool same =
      known.Style == panel.Style() && known.Text == panel.Text() && known.FontGeneration == font;
  if (same && !PartsMoved) return;
  // Only formatted panels show links, wherever their parts lie.
  if (panel.Style() != psHTML) {
    known = TLinkState{false, panel.Style(), panel.Text(), TRect{}, font};
    return;
  }
  const TRect part = PartRect(Handle(), Index);
  if (same && known.Part == part) return;
  known = TLinkState{!PanelLinks(Index).empty(), panel.Style(), panel.Text(), part, font};
}

void TGlimraBar::DecideTabStop() {
  SetTabStop(std::any_of(FLinkPanels.begin(), FLinkPanels.end(),
                         [](const TLinkState& s) { return s.Links; }));
}

void TGlimraBar::UpdateTabStop() {
  if (!HandleAllocated()) return;
  // The simple part hides every link; what the panels show is kept for when
  // it goes.
  if (FSimplePanel) {
    SetTabStop(false);
    return;
  }
  FLinkPanels.resize(static_cast<std::size_t>(std::min(FPanels.Count(), kMaxPanelParts)));
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(FLinkPanels.size()); ++i)
    RefreshLinkState(i, true);
  DecideTabStop();
}

void TGlimraBar::UpdateTabStop(std::int32_t Index) {
  if (!HandleAllocated()) return;
  if (FSimplePanel ||
      FLinkPanels.size() != static_cast<std::size_t>(std::min(FPanels.Count(), kMaxPanelParts))) {
    UpdateTabStop();
    return;
  }
  RefreshLinkState(Index, false);
  DecideTabStop();
}

void TGlimraBar::InvalidateLink(const std::vector<TBarLink>& Links, std::int32_t Index) {
  if (Index < 0 || Index >= static_cast<std::int32_t>(Links.size())) return;
  const TRect part = PartRect(Handle(), Links[static_cast<std::size_t>(Index)].Panel);
  InvalidateRect(Handle(), &part, true);
}

void TGlimraBar::MoveFocus(std::int32_t To) {
  const std::vector<TBarLink> links = KeyboardLinks();
  InvalidateLink(links, FFocusLink);
  FFocusLink = To;
  InvalidateLink(links, FFocusLink);
  if (TBarAccessible* accessible = TBarAccessible::Find(Handle()->Widget()))
    accessible->LinkFocused(FFocusLink);
}

// Qt owns the object it is given and deletes it with the window's widget.
void TGlimraBar::WMGetObject(TMessage& Message) {
  if (Message.LParam != OBJID_CLIENT) return Inherited(Message);
  Message.Result = reinterpret_cast<LRESULT>(TBarAccessible::Make(Handle()->Widget()));
}

void TGlimraBar::WMSetFocus(TMessage& Message) {
  Inherited(Message);
  const auto count = static_cast<std::int32_t>(KeyboardLinks().size());
  if (count == 0) return;
  // Coming back with Shift+Tab lands on the last link.
  MoveFocus(GetKeyState(VK_SHIFT) < 0 ? count - 1 : 0);
}

void TGlimraBar::WMKillFocus(TMessage& Message) {
  Inherited(Message);
  MoveFocus(-1);
}

void TGlimraBar::WMGetDlgCode(TMessage& Message) {
  Inherited(Message);
  const auto* msg = reinterpret_cast<const MSG*>(Message.LParam);
  if (!msg || msg->message != WM_KEYDOWN || msg->wParam != static_cast<WPARAM>(VK_TAB)) return;
  // Tab stays in the bar while there is a link to go to; past the last
  // (or before the first) it moves on.
  const auto count = static_cast<std::int32_t>(KeyboardLinks().size());
  const std::int32_t next = FFocusLink + (GetKeyState(VK_SHIFT) < 0 ? -1 : 1);
  if (FFocusLink >= 0 && next >= 0 && next < count) Message.Result |= DLGC_WANTTAB;
}

void TGlimraBar::WMKeyDown(TMessage& Message) {
  // Only these keys need the links; every other key passes on unlaid.
  const WPARAM key = Message.WParam;
  if (key != VK_TAB && key != VK_RETURN && key != VK_SPACE) return Inherited(Message);
  const std::vector<TBarLink> links = KeyboardLinks();
  const auto count = static_cast<std::int32_t>(links.size());
  const bool focused = FFocusLink >= 0 && FFocusLink < count;
  switch (key) {
    case VK_TAB: {
      const std::int32_t next = FFocusLink + (GetKeyState(VK_SHIFT) < 0 ? -1 : 1);
      if (focused && next >= 0 && next < count) MoveFocus(next);
      return;
    }
    case VK_RETURN:
    case VK_SPACE:
      if (focused) PressAnchor(links[static_cast<std::size_t>(FFocusLink)].Link.Href);
      return;
  }
}

// The focus rectangle goes around each line's part of the link, over what
// the native window has just painted.
void TGlimraBar::DrawLinkFocus(HDC DC) {
  if (FFocusLink < 0 || !DC) return;
  if (SendMessageA(Handle(), WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS) return;
  const std::vector<TBarLink> links = KeyboardLinks();
  if (FFocusLink >= static_cast<std::int32_t>(links.size())) return;
  std::vector<TRect> rings;
  for (const TRect& box : links[static_cast<std::size_t>(FFocusLink)].Link.Boxes) {
    if (!rings.empty() && box.Top < rings.back().Bottom && rings.back().Top < box.Bottom &&
        box.Left >= rings.back().Left) {
      TRect& ring = rings.back();
      ring = Rect(ring.Left, std::min(ring.Top, box.Top), std::max(ring.Right, box.Right),
                  std::max(ring.Bottom, box.Bottom));
    } else {
      rings.push_back(box);
    }
  }
  for (const TRect& ring : rings) DrawFocusRect(DC, &ring);
}

// ---------------------------------------------------------------- messages

void TGlimraBar::WMGetTextLength(TMessage& Message) {
  Message.Result = static_cast<LRESULT>(FSimpleText.size());
}

void TGlimraBar::WMPaint(TMessage& Message) {
  SyncPanels(false, true);
  const TAliveGuard alive(*this);
  Inherited(Message);
  // An owner-draw handler may have destroyed the bar.
  if (alive.Alive() && Focused()) DrawLinkFocus(reinterpret_cast<HDC>(Message.WParam));
}

void TGlimraBar::WMSize(TMessage& /*Message*/) {
  // The platform's alignment places the window; neither the native window
  // nor the bounds bookkeeping may react to its own size.
  Repaint();
}

void TGlimraBar::WMTimer(TMessage& /*Message*/) {
  // The count goes on when a panel fails, so that blinking does not stop,
  // and the timer is aimed anew, so that the clock does not drift.
  const auto advance = [this] {
    if (++FTickCount > kLastTick) FTickCount = 0;
    if (FTimerOnDemand) UpdateTimer();
  };
  try {
    TickPanels();
  } catch (...) {
    advance();
    throw;
  }
  advance();
}

void TGlimraBar::CMParentFontChanged(TMessage& Message) {
  Inherited(Message);
  if (FUseSystemFont && ParentFont()) FUseSystemFont = false;
}

void TGlimraBar::CMColorChanged(TMessage& Message) {
  Inherited(Message);
  RecreateWnd();
}

void TGlimraBar::CMSysColorChange(TMessage& Message) {
  Inherited(Message);
  RecreateWnd();
}

void TGlimraBar::CMWinIniChange(TMessage& Message) {
  Inherited(Message);
  if (Message.WParam == 0 || Message.WParam == SPI_SETNONCLIENTMETRICS) AdoptSystemFont();
}

// A new font wraps every panel anew, so each may show or hide its links.
void TGlimraBar::CMFontChanged(TMessage& Message) {
  Inherited(Message);
  UpdateTabStop();
}

void TGlimraBar::CMSysFontChanged(TMessage& Message) {
  Inherited(Message);
  AdoptSystemFont();
}

void TGlimraBar::CNDrawItem(TMessage& Message) {
  const auto* request = reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam);
  if (!request) return;
  const DRAWITEMSTRUCT& item = *request;
  {
    TPanelDrawScope scope(FCanvas, item.hDC, *this);
    PreparePanelCanvas(FCanvas, Font());
    PaintPanel(*FPanels.Items(static_cast<std::int32_t>(item.itemID)), item.rcItem);
  }
  // Message lives with the one who sent it, not with this bar.
  Message.Result = 1;
}

void TGlimraBar::CMHintShow(TMessage& Message) {
  Message.Result = 0;
  auto* info = reinterpret_cast<THintInfo*>(Message.LParam);
  if (!info) return;
  const std::int32_t index = PanelAtX(info->CursorPos.x);
  if (index < 0 || index >= FPanels.Count()) return;
  const TGlimraPanel& panel = *FPanels.Items(index);
  if (panel.Style() != psHTML) {
    if (!panel.Hint().empty()) info->HintStr = panel.Hint();
    return;
  }
  // Without anchor hints a formatted panel shows the control's own hint.
  if (!FAnchorHint) return;
  const std::string anchor = AnchorAtPoint(info->CursorPos.x, info->CursorPos.y);
  if (!anchor.empty()) {
    const TPoint at = ClientToScreen(info->CursorPos);
    info->HintPos = TPoint{WrapAdd(at.x, 10), WrapSub(at.y, 10)};
    info->HintStr = anchor;
  } else if (!panel.Hint().empty()) {
    info->HintStr = panel.Hint();
  }
}

// ---------------------------------------------------------------- streaming

namespace {

using Bar = TGlimraBar;

TPropertyList<Bar> BarProperties() {
  // What the bar inherits as published from the controls it stands on; each
  // entry replaces a registered base's own in its inherited place.
  TPropertyList<Bar> list;
  AddBounds(list);
  AddCursorAndHint(list);
  list.Boolean(
          "AnchorHint", [](const Bar& b) { return b.AnchorHint(); },
          [](Bar& b, bool v) { b.SetAnchorHint(v); })
      .Boolean(
          "AutoHint", [](const Bar& b) { return b.AutoHint(); },
          [](Bar& b, bool v) { b.SetAutoHint(v); }, false)
      .Enumeration<TAlign>(
          "Align", {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"},
          [](const Bar& b) { return b.Align(); }, [](Bar& b, TAlign v) { b.SetAlign(v); }, alBottom)
      .Color(
          "Color", [](const Bar& b) { return b.Color(); }, [](Bar& b, TColor v) { b.SetColor(v); },
          clBtnFace)
      .StoredWhen([](const Bar& b) { return !b.ParentColor(); })
      .Integer(
          "DragCursor", [](const Bar& b) { return b.DragCursor(); },
          [](Bar& b, std::int32_t v) { b.SetDragCursor(static_cast<TCursor>(v)); }, crDrag,
          CursorIdents())
      .Enumeration<TDragMode>(
          "DragMode", {"dmManual", "dmAutomatic"}, [](const Bar& b) { return b.DragMode(); },
          [](Bar& b, TDragMode v) { b.SetDragMode(v); }, dmManual);
  AddEnabled(list);
  list.Object("Font", [](Bar& b) -> TFont& { return b.Font(); })
      .StoredWhen([](const Bar& b) { return b.IsFontStored(); })
      .Reference(
          "Images", [](const Bar& b) -> TComponent* { return b.Images(); },
          [](Bar& b, TComponent* v) { b.SetImages(ImageListFromComponent(v)); })
      .Collection("Panels", [](Bar& b) -> TCollection& { return b.Panels(); })
      .Boolean(
          "ParentColor", [](const Bar& b) { return b.ParentColor(); },
          [](Bar& b, bool v) { b.SetParentColor(v); }, false)
      .Boolean(
          "ParentFont", [](const Bar& b) { return b.ParentFont(); },
          [](Bar& b, bool v) { b.SetParentFont(v); }, false)
      .Boolean(
          "ParentShowHint", [](const Bar& b) { return b.ParentShowHint(); },
          [](Bar& b, bool v) { b.SetParentShowHint(v); }, true)
      .Reference(
          "PopupMenu", [](const Bar& b) -> TComponent* { return b.PopupMenu(); },
          [](Bar& b, TComponent* v) { b.SetPopupMenu(PopupMenuOf(v)); })
      .Boolean(
          "ShowHint", [](const Bar& b) { return b.ShowHint(); },
          [](Bar& b, bool v) { b.SetShowHint(v); })
      .StoredWhen([](const Bar& b) { return !b.ParentShowHint(); })
      .Boolean(
          "SimplePanel", [](const Bar& b) { return b.SimplePanel(); },
          [](Bar& b, bool v) { b.SetSimplePanel(v); })
      .String(
          "SimpleText", [](const Bar& b) { return b.SimpleText(); },
          [](Bar& b, const std::string& v) { b.SetSimpleText(v); })
      .Boolean(
          "SizeGrip", [](const Bar& b) { return b.SizeGrip(); },
          [](Bar& b, bool v) { b.SetSizeGrip(v); }, true)
      .Color(
          "URLColor", [](const Bar& b) { return b.URLColor(); },
          [](Bar& b, TColor v) { b.SetURLColor(v); })
      .Boolean(
          "UseSystemFont", [](const Bar& b) { return b.UseSystemFont(); },
          [](Bar& b, bool v) { b.SetUseSystemFont(v); }, true);
  AddVisible(list);
  AddEvent(list, "OnClick", &Bar::OnClick);
  AddEvent(list, "OnDblClick", &Bar::OnDblClick);
  AddEvent(list, "OnHint", &Bar::OnHint);
  AddEvent(list, "OnMouseDown", &Bar::OnMouseDown);
  AddEvent(list, "OnMouseMove", &Bar::OnMouseMove);
  AddEvent(list, "OnMouseUp", &Bar::OnMouseUp);
  AddEvent(list, "OnDrawPanel", &Bar::OnDrawPanel);
  AddEvent(list, "OnAnchorClick", &Bar::OnAnchorClick);
  AddEvent(list, "OnAnchorEnter", &Bar::OnAnchorEnter);
  AddEvent(list, "OnAnchorExit", &Bar::OnAnchorExit);
  return list;
}

}  // namespace

void RegisterGlimraBarClasses() {
  static const bool registered = [] {
    RegisterPanelClasses();
    // Without a registered control base the bar stands on TComponent, whose
    // Name and Tag then come first, as they would anyway.
    const char* parent = FindClass("TWinControl") ? "TWinControl" : "TComponent";
    RegisterClass<Bar>("TGlimraBar", parent, BarProperties());
    return true;
  }();
  (void)registered;
}

}  // namespace glimra
