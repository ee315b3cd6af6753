#include "glimra/platform/Forms.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QToolTip>
#include <QWidget>
#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>

#include "glimra/platform/CodePage.h"
#include "glimra/platform/Dialogs.h"

namespace glimra {

namespace {

TApplication& ApplicationInstance() {
  static TApplication application;
  return application;
}

// Forms whose deferred destruction may still come.
std::set<const TCustomForm*>& LiveForms() {
  static std::set<const TCustomForm*> forms;
  return forms;
}

// Qt names an application after its first argument.
std::string ProgramFileName() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || program.filename().empty()) return "glimra";
  return program.filename().string();
}

// The hint of a control, or of the nearest parent that has one.
std::string InheritedHint(const TControl* control) {
  for (; control; control = control->Parent())
    if (!control->Hint().empty()) return control->Hint();
  return {};
}

// The tooltip window Qt shows, to put it exactly where the hint asks.
QWidget* ToolTipWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("qtooltip_label") && w->isVisible()) return w;
  return nullptr;
}

// Qt puts a tooltip below and right of the point it is given.
constexpr int kToolTipOffsetX = 2;
constexpr int kToolTipOffsetY = 16;
// Where a tooltip goes by default: below the pointer's hot spot.
constexpr int kCursorHeight = 16;

}  // namespace

TApplication* Application = &ApplicationInstance();

// --- TCustomForm ---

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner) {
  LiveForms().insert(this);
  SetControlStyle({csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks});
  SetVisible(false);
  SetColor(clBtnFace);
  SetParentFont(false);
  SetBounds(0, 0, 320, 240);
  MessageHandler(WM_CLOSE, &TCustomForm::WMClose);
  MessageHandler(CM_VISIBLECHANGED, &TCustomForm::CMVisibleChanged);
}

TCustomForm::~TCustomForm() {
  LiveForms().erase(this);
}

DWORD TCustomForm::FrameStyle() const {
  switch (FBorderStyle) {
    case bsNone:
      return WS_POPUP;
    case bsSingle:
    case bsToolWindow:
      return WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    case bsDialog:
      return WS_CAPTION | WS_SYSMENU;
    case bsSizeToolWin:
      return WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
    case bsSizeable:
    default:
      return WS_OVERLAPPEDWINDOW;
  }
}

void TCustomForm::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  Params.Style = FrameStyle() | WS_CLIPCHILDREN | (Params.Style & (WS_VISIBLE | WS_DISABLED));
  Params.WndParent = nullptr;
  Params.WindowClass.style = CS_DBLCLKS;
}

TRect TCustomForm::ClientRect() const {
  if (HandleAllocated()) return TWinControl::ClientRect();
  TRect frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, FrameStyle(), false, 0);
  return Rect(0, 0, std::max(0, Width() - frame.Width()), std::max(0, Height() - frame.Height()));
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  RecreateWnd();
  Realign();
}

void TCustomForm::Show() {
  SetVisible(true);
  if (HandleAllocated()) BringWindowToTop(Handle());
}

void TCustomForm::CMVisibleChanged(TMessage& Message) {
  if (Visible()) HandleNeeded();
  Inherited(Message);
  if (Visible()) {
    if (OnShow) OnShow(this);
  } else if (OnHide) {
    OnHide(this);
  }
}

bool TCustomForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

void TCustomForm::Close() {
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  if (OnClose) OnClose(this, action);
  if (action == caNone) return;
  if (Application->MainForm() == this) {
    Application->Terminate();
    return;
  }
  if (action == caFree && Owner()) {
    Release();
    return;
  }
  Hide();
}

void TCustomForm::Release() {
  Hide();
  // Not now: the form may be inside one of its own handlers.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [this] {
        if (!LiveForms().contains(this)) return;
        if (TComponent* owner = Owner()) owner->RemoveComponent(this);
      },
      Qt::QueuedConnection);
}

void TCustomForm::WMClose(TMessage&) {
  Close();
}

QImage TCustomForm::GrabImage() {
  QWidget* widget = Handle()->Widget();
  return widget->grab().toImage();
}

// --- TApplication ---

TApplication::TApplication() : TComponent(nullptr) {
  // Made first so that they outlive the forms this object destroys last.
  LiveForms();
  SetToolTipHandler([this](HWND window, TPoint client, TPoint screen) {
    return ActivateHint(window, client, screen);
  });
  SetWindowExceptionHandler([this](HWND window, std::exception_ptr error) {
    // The procedure that raised it may have destroyed its window.
    TObject* sender = IsWindow(window) ? FindControl(window) : nullptr;
    try {
      std::rethrow_exception(error);
    } catch (...) {
      HandleException(sender ? sender : this);
    }
  });
}

TApplication::~TApplication() {
  DestroyComponents();
  SetToolTipHandler({});
  SetWindowExceptionHandler({});
}

void TApplication::Initialize() {
  static std::string name = ProgramFileName();
  static int argc = 1;
  static char* argv[] = {name.data(), nullptr};
  Initialize(argc, argv);
}

void TApplication::Initialize(int& Argc, char** Argv) {
  if (QCoreApplication* running = QCoreApplication::instance()) {
    if (!qobject_cast<QApplication*>(running))
      throw EInvalidOperation("The running Qt application has no widgets to show forms with");
    return;
  }
  FQtApplication = std::make_unique<QApplication>(Argc, Argv);
}

void TApplication::Run() {
  if (FMainForm) FMainForm->Show();
  if (!FTerminated && QCoreApplication::instance()) QApplication::exec();
  Shutdown();
}

void TApplication::Shutdown() {
  // The forms go while the windowing system is still there.
  DestroyComponents();
  // So does a Qt application this object made: destroyed with this object,
  // at exit, it would outlive Qt's own globals that it still uses.
  FQtApplication.reset();
}

void TApplication::Terminate() {
  FTerminated = true;
  QCoreApplication::quit();
}

void TApplication::ProcessMessages() {
  QCoreApplication::processEvents();
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FMainForm) FMainForm = nullptr;
  if (FCurrentHint && FCurrentHint->HintControl == AComponent) CancelHint();
  FReported.erase(AComponent);
}

void TApplication::SetShowHint(bool Value) {
  FShowHint = Value;
  if (!Value) CancelHint();
}

void TApplication::CancelHint() {
  QToolTip::hideText();
  FCurrentHint.reset();
}

bool TApplication::ActivateHint(HWND Window, TPoint ClientPos, TPoint ScreenPos) {
  TWinControl* windowed = FindControl(Window);
  if (!FShowHint || !windowed) {
    CancelHint();
    return false;
  }
  TControl* control = windowed->ControlAtPos(ClientPos, true);
  if (!control) control = windowed;
  while (control && !control->ShowHint()) control = control->Parent();
  if (!control) {
    CancelHint();
    return false;
  }

  THintInfo info;
  info.HintControl = control;
  info.CursorPos = control->ScreenToClient(ScreenPos);
  info.HintPos = TPoint{ScreenPos.x, ScreenPos.y + kCursorHeight};
  const QScreen* screen = QGuiApplication::primaryScreen();
  info.HintMaxWidth = screen ? screen->geometry().width() : 0;
  info.HintColor = FHintColor;
  info.CursorRect = control->ClientRect();
  info.HideTimeout = FHintHidePause;
  info.HintStr = GetShortHint(InheritedHint(control));

  bool canShow = control->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)) == 0;
  if (canShow && OnShowHint) OnShowHint(info.HintStr, canShow, info);
  if (!canShow || info.HintStr.empty()) {
    CancelHint();
    return false;
  }

  // The cursor rectangle is the hint control's, in the window's coordinates.
  const TPoint origin = control->ClientToScreen(TPoint{0, 0});
  TPoint local = origin;
  glimra::ScreenToClient(Window, &local);
  const QRect stay(local.x + info.CursorRect.Left, local.y + info.CursorRect.Top,
                   info.CursorRect.Width(), info.CursorRect.Height());
  QToolTip::showText(QPoint(info.HintPos.x - kToolTipOffsetX, info.HintPos.y - kToolTipOffsetY),
                     AnsiToQString(info.HintStr), Window->Widget(), stay, info.HideTimeout);
  if (QWidget* tip = ToolTipWindow()) tip->move(info.HintPos.x, info.HintPos.y);
  FCurrentHint = info;
  // So that the hint forgets a control destroyed while it shows.
  control->FreeNotification(this);
  return true;
}

void TApplication::HandleException(TObject* Sender) {
  try {
    throw;
  } catch (const std::exception& e) {
    if (OnException)
      OnException(Sender, e);
    else
      ReportOnce(Sender, e);
  } catch (...) {
    const Exception unknown("Unknown exception");
    if (OnException)
      OnException(Sender, unknown);
    else
      ReportOnce(Sender, unknown);
  }
}

void TApplication::ReportOnce(TObject* Sender, const std::exception& E) {
  // A component's record goes with it; others share one record.
  auto* component = dynamic_cast<TComponent*>(Sender);
  const TObject* key = component;
  std::deque<std::string>& seen = FReported[key];
  const std::string message = E.what();
  if (std::find(seen.begin(), seen.end(), message) != seen.end()) return;
  // Messages that vary without end (a number, a name) must not grow the record.
  constexpr std::size_t kRemembered = 32;
  if (seen.size() == kRemembered) seen.pop_front();
  seen.push_back(message);
  if (component && component != this) component->FreeNotification(this);

  std::string text = QCoreApplication::applicationName().toStdString();
  if (component && !component->Name().empty())
    text += (text.empty() ? "" : ": ") + component->Name();
  ReportError((text.empty() ? "" : text + ": ") + message);
}

void TApplication::ShowException(const std::exception& E) {
  ShowMessage(E.what());
}

}  // namespace glimra
