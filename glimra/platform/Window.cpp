#include "glimra/platform/Window.h"

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QThread>
#include <QTimerEvent>
#include <QToolTip>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <iostream>

#include "glimra/platform/CodePage.h"
#include "glimra/platform/Graphics.h"
#include "glimra/platform/GuiThread.h"
#include "glimra/platform/Keyboard.h"

namespace glimra {

namespace {

struct RegisteredClass {
  WNDCLASSA info;
  std::string name;
};

// Device contexts handed out by GetDC, each over a picture of its own.
struct ScratchContext {
  QImage image;
  std::unique_ptr<TDeviceContext> dc;
};

// Everything below is touched on the GUI thread only.
struct WindowSystem {
  std::map<HDC, std::unique_ptr<ScratchContext>> scratch;
  std::map<std::string, RegisteredClass, std::less<>> classes;
  // Live windows with the serial number each was made with.
  std::map<const TWindow*, std::uint64_t> live;
  std::uint64_t serials = 0;
  std::vector<TMessageObserver*> observers;
  // Windows whose procedures are running, innermost last.
  std::vector<HWND> running;
  TToolTipHandler toolTip;
  TWindowExceptionHandler exceptions;
  TPoint cursor;
  HWND mouseWindow = nullptr;
  // Paints in progress. Qt's repaint machinery keeps the widgets it paints,
  // and the window they stand in, in its lists until it has flushed them to
  // the screen, so none of them may be moved or deleted before then.
  int painting = 0;
  // Focus rectangles show once the keyboard has been used, as on the native
  // platform, so that a window used with the mouse shows none.
  bool keyboardCues = false;
};

WindowSystem& System() {
  static WindowSystem system;
  return system;
}

// Frame widths of a top-level window around its client area.
struct Frame {
  int left = 0, top = 0, right = 0, bottom = 0;
};

Frame FrameOf(DWORD style) {
  if (style & WS_CHILD) return {};
  int border = 0;
  if (style & WS_THICKFRAME)
    border = 4;
  else if (style & WS_DLGFRAME)
    border = 3;
  else if (style & WS_BORDER)
    border = 1;
  const int caption = (style & WS_CAPTION) == WS_CAPTION ? 19 : 0;
  return {border, border + caption, border, border};
}

LRESULT Deliver(HWND target, HWND sender, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowSystem& system = System();
  const std::vector<TMessageObserver*> observers = system.observers;
  for (TMessageObserver* o : observers) o->MessageStarted(sender, target, message, wParam, lParam);
  LRESULT result = 0;
  system.running.push_back(target);
  // A copy, since the procedure may destroy its own window.
  const TWindowProc procedure = target->Procedure();
  try {
    if (procedure) result = procedure(target, message, wParam, lParam);
  } catch (...) {
    system.running.pop_back();
    for (TMessageObserver* o : observers) o->MessageFinished(target, message, wParam, lParam, 0);
    throw;
  }
  system.running.pop_back();
  for (TMessageObserver* o : observers) o->MessageFinished(target, message, wParam, lParam, result);
  return result;
}

// A delivery that Qt started: nothing can catch an error above it.
LRESULT DeliverFromSystem(HWND target, UINT message, WPARAM wParam, LPARAM lParam) {
  const TWindowWatch watch(target);
  try {
    return Deliver(target, nullptr, message, wParam, lParam);
  } catch (...) {
    // The procedure may have destroyed its window, whose address a newer
    // window may have taken since.
    HandleWindowException(watch.Alive() ? target : nullptr, std::current_exception());
    return 0;
  }
}

WPARAM KeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  WPARAM flags = 0;
  if (buttons & Qt::LeftButton) flags |= MK_LBUTTON;
  if (buttons & Qt::RightButton) flags |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) flags |= MK_MBUTTON;
  if (modifiers & Qt::ShiftModifier) flags |= MK_SHIFT;
  if (modifiers & Qt::ControlModifier) flags |= MK_CONTROL;
  return flags;
}

// Button messages in the order down, up, double click.
struct ButtonMessages {
  UINT down, up, doubleClick;
};

std::optional<ButtonMessages> MessagesOf(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return ButtonMessages{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK};
    case Qt::RightButton:
      return ButtonMessages{WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK};
    case Qt::MiddleButton:
      return ButtonMessages{WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK};
    default:
      return std::nullopt;
  }
}

QRect ToQRect(const TRect& r) {
  return DeviceRect(r);
}

// A window off the screen hears of a new size or place at once, as on the
// native platform; Qt alone would wait until the widget is shown. Without an
// old geometry both messages come.
void NotifyGeometry(HWND window, const std::optional<QRect>& old) {
  QWidget* w = window->Widget();
  if (w->isVisible()) return;  // Qt sends its own events now
  w->setAttribute(Qt::WA_PendingResizeEvent, false);
  w->setAttribute(Qt::WA_PendingMoveEvent, false);
  const QRect now = w->geometry();
  const bool wider = !old || old->width() != now.width();
  const bool taller = !old || old->height() != now.height();
  if (wider || taller) {
    const UINT style = window->ClassStyle();
    if (old && ((wider && (style & CS_HREDRAW)) || (taller && (style & CS_VREDRAW))))
      InvalidateRect(window, nullptr, true);
    SendMessageA(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(now.width(), now.height()));
  }
  if ((!old || old->topLeft() != now.topLeft()) && IsWindow(window))
    SendMessageA(window, WM_MOVE, 0, MAKELPARAM(now.x(), now.y()));
}

// A child window with WS_TABSTOP is reached with Tab; clicks do not focus it,
// so that pressing a control acts without moving the keyboard's place.
void ApplyFocusPolicy(HWND window) {
  const DWORD style = window->Style();
  const bool tabStop = (style & WS_CHILD) && (style & WS_TABSTOP);
  window->Widget()->setFocusPolicy(tabStop ? Qt::TabFocus : Qt::NoFocus);
}

// Asks a window of ours for its accessible object (WM_GETOBJECT); a window
// that answers 0 gets Qt's own description of a plain widget.
QAccessibleInterface* WindowAccessibleFactory(const QString& /*className*/, QObject* object) {
  const HWND window = WindowFromWidget(object);
  if (!window) return nullptr;
  const LRESULT answer = DeliverFromSystem(window, WM_GETOBJECT, 0, OBJID_CLIENT);
  return reinterpret_cast<QAccessibleInterface*>(answer);
}

// Factories installed later are asked first, so ours goes in after the
// application's, which is there once a widget can exist.
void InstallAccessibleFactory() {
  static const bool installed = [] {
    QAccessible::installFactory(&WindowAccessibleFactory);
    return true;
  }();
  (void)installed;
}

}  // namespace

// The widget behind a window: it turns Qt's events into the window's messages.
// A procedure may destroy its own window while one of these is delivering;
// the widget then outlives the window until its handlers are done, and
// every handler stops as soon as the window is gone.
class GLIMRA_NO_EXPORT TWindow::Surface : public QWidget {
 public:
  Surface(TWindow& owner, QWidget* parent)
      : QWidget(parent, parent ? Qt::Widget : Qt::Window), owner_(&owner) {
    setMouseTracking(true);
    // The window procedure paints every pixel it is asked for, erasing first
    // where erasing is due, so Qt need not clear anything.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_StaticContents);
  }
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  ~Surface() override {
    // A child whose window lives on is its window's to destroy, not Qt's.
    const QObjectList inside = children();
    for (QObject* child : inside) {
      auto* surface = dynamic_cast<Surface*>(child);
      if (!surface || !surface->owner_) continue;
      surface->hide();
      surface->setParent(nullptr);
    }
  }

  bool Busy() const { return depth_ > 0; }
  TWindow* Owner() const { return owner_; }
  void Orphan() { owner_ = nullptr; }

 protected:
  bool event(QEvent* e) override {
    switch (e->type()) {
      case QEvent::ToolTip: {
        const Depth depth(*this);
        ToolTip(static_cast<QHelpEvent*>(e));
        return true;
      }
      case QEvent::KeyPress:
        // Tab moves the focus on unless the window asks for the key itself.
        if (WantsTab(static_cast<QKeyEvent*>(e))) {
          keyPressEvent(static_cast<QKeyEvent*>(e));
          return true;
        }
        break;
      case QEvent::ApplicationPaletteChange:
        if (isWindow()) Send(WM_SYSCOLORCHANGE, 0, 0);
        break;
      case QEvent::ApplicationFontChange:
        if (isWindow()) Send(WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, 0);
        break;
      default:
        break;
    }
    return QWidget::event(e);
  }

  void paintEvent(QPaintEvent* e) override {
    if (!owner_) return;
    const Painting painting;
    QPainter painter(this);
    const QRegion& region = e->region();
    // Erase unless everything to paint was invalidated without erasing.
    const bool erase = !(region - owner_->noErase_).isEmpty();
    owner_->invalid_ -= region;
    owner_->noErase_ -= region;
    TDeviceContext dc(painter);
    dc.SetPaintRegion(region);
    const QRect bounds = region.boundingRect();
    PAINTSTRUCT ps{&dc, erase ? true : false,
                   Rect(bounds.left(), bounds.top(), bounds.right() + 1, bounds.bottom() + 1)};
    const PAINTSTRUCT* outer = owner_->paint_;
    owner_->paint_ = &ps;
    owner_->unbegun_ = region;
    if (erase && !Send(WM_ERASEBKGND, reinterpret_cast<WPARAM>(&dc), 0)) return;
    if (!Send(WM_PAINT, reinterpret_cast<WPARAM>(&dc), reinterpret_cast<LPARAM>(&ps))) return;
    owner_->unbegun_ = QRegion();
    owner_->paint_ = outer;
  }

  void resizeEvent(QResizeEvent* e) override {
    if (!owner_) return;
    const QSize old = e->oldSize();
    const bool wider = old.width() >= 0 && old.width() != width();
    const bool taller = old.height() >= 0 && old.height() != height();
    const UINT style = owner_->classStyle_;
    if ((wider && (style & CS_HREDRAW)) || (taller && (style & CS_VREDRAW)))
      InvalidateRect(owner_, nullptr, true);
    Send(WM_SIZE, SIZE_RESTORED, MAKELPARAM(width(), height()));
  }

  void moveEvent(QMoveEvent*) override { Send(WM_MOVE, 0, MAKELPARAM(x(), y())); }

  void mousePressEvent(QMouseEvent* e) override { Button(e, false); }
  void mouseDoubleClickEvent(QMouseEvent* e) override { Button(e, true); }

  void mouseReleaseEvent(QMouseEvent* e) override {
    Track(e);
    if (auto messages = MessagesOf(e->button()))
      Send(messages->up, KeyFlags(e->buttons(), e->modifiers()), Position(e));
  }

  void mouseMoveEvent(QMouseEvent* e) override {
    Track(e);
    // As with a captured mouse, the cursor is left alone while a button is held.
    if (e->buttons() == Qt::NoButton &&
        !Send(WM_SETCURSOR, reinterpret_cast<WPARAM>(owner_), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)))
      return;
    Send(WM_MOUSEMOVE, KeyFlags(e->buttons(), e->modifiers()), Position(e));
  }

  void leaveEvent(QEvent*) override {
    if (owner_ && System().mouseWindow == owner_) System().mouseWindow = nullptr;
    Send(WM_MOUSELEAVE, 0, 0);
  }

  void keyPressEvent(QKeyEvent* e) override {
    ShowKeyboardCues();
    Key(e, WM_KEYDOWN);
  }
  void keyReleaseEvent(QKeyEvent* e) override { Key(e, WM_KEYUP); }
  void focusInEvent(QFocusEvent* e) override {
    if (e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason)
      System().keyboardCues = true;
    Send(WM_SETFOCUS, 0, 0);
  }

  // The first key shows the focus rectangles; the window with the focus
  // hears of it and draws its own again.
  void ShowKeyboardCues() {
    if (System().keyboardCues) return;
    System().keyboardCues = true;
    Send(WM_UPDATEUISTATE, MAKELPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
  }
  void focusOutEvent(QFocusEvent*) override { Send(WM_KILLFOCUS, 0, 0); }

  void timerEvent(QTimerEvent* e) override {
    if (!owner_) return;
    for (const auto& [id, timer] : owner_->timers_) {
      if (timer.qtId != e->timerId()) continue;
      const UINT_PTR tick = id;
      if (timer.callback)
        timer.callback(owner_, WM_TIMER, tick, 0);
      else
        Send(WM_TIMER, tick, 0);
      return;
    }
  }

  void closeEvent(QCloseEvent* e) override {
    // The procedure decides; the default hides the window.
    e->ignore();
    Send(WM_CLOSE, 0, 0);
  }

  // Context menus come from WM_CONTEXTMENU, which the right-button release raises.
  void contextMenuEvent(QContextMenuEvent* e) override { e->accept(); }

 private:
  struct Depth {
    explicit Depth(Surface& s) : surface(s) { ++surface.depth_; }
    ~Depth() { --surface.depth_; }
    Surface& surface;
  };
  struct Painting {
    Painting() { ++System().painting; }
    ~Painting() { --System().painting; }
    Painting(const Painting&) = delete;
    Painting& operator=(const Painting&) = delete;
  };

  // Delivers to the window; false when the window did not survive it.
  bool Send(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!owner_) return false;
    const Depth depth(*this);
    DeliverFromSystem(owner_, message, wParam, lParam);
    return owner_ != nullptr;
  }

  // Repeat count 1; bit 30 for a key that was already down, bit 31 for a release.
  void Key(QKeyEvent* e, UINT message) {
    const int vk = VirtualKeyOf(*e);
    if (vk == 0 || !owner_) {
      e->ignore();
      return;
    }
    LPARAM flags = 1;
    if (e->isAutoRepeat() || message == WM_KEYUP) flags |= LPARAM{1} << 30;
    if (message == WM_KEYUP) flags |= LPARAM{1} << 31;
    Send(message, static_cast<WPARAM>(vk), flags);
  }

  bool WantsTab(QKeyEvent* e) {
    if (e->key() != Qt::Key_Tab && e->key() != Qt::Key_Backtab) return false;
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    if (!owner_) return false;
    const Depth depth(*this);
    MSG msg{owner_, WM_KEYDOWN, static_cast<WPARAM>(VK_TAB), 1};
    const LRESULT code = DeliverFromSystem(owner_, WM_GETDLGCODE, static_cast<WPARAM>(VK_TAB),
                                           reinterpret_cast<LPARAM>(&msg));
    return owner_ && (code & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) != 0;
  }

  static LPARAM Position(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    return MAKELPARAM(p.x(), p.y());
  }

  void Track(QMouseEvent* e) {
    if (!owner_) return;
    const QPoint global = e->globalPosition().toPoint();
    System().cursor = TPoint{global.x(), global.y()};
    System().mouseWindow = owner_;
  }

  void Button(QMouseEvent* e, bool doubleClick) {
    Track(e);
    auto messages = MessagesOf(e->button());
    if (!messages || !owner_) return;
    const UINT message =
        doubleClick && (owner_->classStyle_ & CS_DBLCLKS) ? messages->doubleClick : messages->down;
    Send(message, KeyFlags(e->buttons(), e->modifiers()), Position(e));
  }

  void ToolTip(QHelpEvent* e) {
    const TToolTipHandler handler = System().toolTip;
    const TPoint client{e->pos().x(), e->pos().y()};
    const TPoint screen{e->globalPos().x(), e->globalPos().y()};
    bool shown = false;
    if (owner_ && handler) {
      try {
        shown = handler(owner_, client, screen);
      } catch (...) {
        HandleWindowException(owner_, std::current_exception());
      }
    }
    // The handler has already looked up the parents; the request ends here.
    if (!shown) QToolTip::hideText();
    e->accept();
  }

  TWindow* owner_;
  int depth_ = 0;
};

// --- the window ---

QWidget* TWindow::Widget() const {
  return widget_ ? static_cast<QWidget*>(widget_.get()) : adopted_.data();
}

TWindow::~TWindow() {
  WindowSystem& system = System();
  for (auto& [id, timer] : timers_) widget_->killTimer(timer.qtId);
  timers_.clear();
  DeliverFromSystem(this, WM_DESTROY, 0, 0);
  const std::vector<HWND> orphans = children_;
  for (HWND child : orphans) Detach(child);
  DeliverFromSystem(this, WM_NCDESTROY, 0, 0);
  const std::vector<TMessageObserver*> observers = system.observers;
  for (TMessageObserver* o : observers) o->WindowDestroyed(this);
  if (parent_) std::erase(parent_->children_, this);
  if (system.mouseWindow == this) system.mouseWindow = nullptr;
  system.live.erase(this);
  extra_.reset();
  // An adopted window leaves its widget to the program.
  if (!widget_) return;
  widget_->Orphan();
  if (system.painting > 0) {
    // Qt is painting, perhaps this widget or one inside it, and flushes what
    // it painted once the paint is done: the widget keeps its place until
    // then, and its painter a live device.
    widget_.release()->deleteLater();
  } else if (Delivering()) {
    // Qt is still inside one of the widget's handlers: let it finish first,
    // out of reach of a parent widget that may be destroyed before then.
    widget_->hide();
    widget_->setParent(nullptr);
    widget_.release()->deleteLater();
  }
}

// A child whose window outlives this one is cut loose rather than destroyed
// with it, since its owner still holds it.
void TWindow::Detach(HWND child) {
  std::erase(children_, child);
  child->parent_ = nullptr;
  // During a paint this window's widget is deleted later, and lets the
  // child's go then.
  if (System().painting > 0 && widget_) return;
  child->widget_->hide();
  child->widget_->setParent(nullptr);
}

bool TWindow::Delivering() const {
  const auto& running = System().running;
  return (widget_ && widget_->Busy()) ||
         std::find(running.begin(), running.end(), this) != running.end();
}

std::vector<UINT_PTR> TWindow::TimerIds() const {
  std::vector<UINT_PTR> ids;
  for (const auto& [id, timer] : timers_) ids.push_back(id);
  return ids;
}

std::optional<int> TWindow::TimerInterval(UINT_PTR id) const {
  auto it = timers_.find(id);
  if (it == timers_.end()) return std::nullopt;
  return static_cast<int>(it->second.interval);
}

int TWindow::QtTimerId(UINT_PTR id) const {
  auto it = timers_.find(id);
  return it == timers_.end() ? 0 : it->second.qtId;
}

// --- classes ---

ATOM RegisterClassA(const WNDCLASSA* windowClass) {
  if (!windowClass || !windowClass->lpszClassName || !*windowClass->lpszClassName) return 0;
  auto& classes = System().classes;
  if (classes.contains(std::string_view(windowClass->lpszClassName))) return 0;
  RegisteredClass entry{*windowClass, windowClass->lpszClassName};
  auto [it, inserted] = classes.emplace(entry.name, std::move(entry));
  it->second.info.lpszClassName = it->second.name.c_str();
  return static_cast<ATOM>(0xC000 + classes.size());
}

BOOL GetClassInfoA(const void* /*instance*/, const char* className, WNDCLASSA* windowClass) {
  if (!className) return false;
  auto& classes = System().classes;
  auto it = classes.find(std::string_view(className));
  if (it == classes.end()) return false;
  if (windowClass) *windowClass = it->second.info;
  return true;
}

BOOL UnregisterClassA(const char* className, const void* /*instance*/) {
  if (!className) return false;
  auto& classes = System().classes;
  auto it = classes.find(std::string_view(className));
  if (it == classes.end()) return false;
  classes.erase(it);
  return true;
}

// --- creation ---

BOOL AdjustWindowRectEx(TRect* rect, DWORD style, BOOL /*menu*/, DWORD /*exStyle*/) {
  if (!rect) return false;
  const Frame f = FrameOf(style);
  rect->Left -= f.left;
  rect->Top -= f.top;
  rect->Right += f.right;
  rect->Bottom += f.bottom;
  return true;
}

std::unique_ptr<TWindow> CreateWindowExA(DWORD exStyle, std::string_view className,
                                         std::string_view windowName, DWORD style, int x, int y,
                                         int width, int height, HWND parent, UINT id,
                                         TWindowProc procedure, void* createParam) {
  WNDCLASSA info;
  const std::string classText(className);
  if (!GetClassInfoA(nullptr, classText.c_str(), &info)) return nullptr;
  if ((style & WS_CHILD) && !parent) return nullptr;

  std::unique_ptr<TWindow> window(new TWindow());
  window->className_ = classText;
  window->classStyle_ = info.style;
  window->classBackground_ = info.hbrBackground;
  window->classProc_ = info.lpfnWndProc;
  window->style_ = style;
  window->exStyle_ = exStyle;
  window->id_ = id;
  window->parent_ = parent;
  window->proc_ = procedure ? std::move(procedure) : TWindowProc(info.lpfnWndProc);
  InstallAccessibleFactory();
  window->widget_ =
      std::make_unique<TWindow::Surface>(*window, parent ? parent->Widget() : nullptr);
  ApplyFocusPolicy(window.get());
  // Everything starts out needing an erase, as a new window does.
  window->invalid_ = QRegion(0, 0, std::max(width, 0), std::max(height, 0));
  window->serial_ = ++System().serials;
  System().live.emplace(window.get(), window->serial_);
  if (parent) parent->children_.push_back(window.get());

  const Frame f = FrameOf(style);
  window->widget_->setGeometry(x + f.left, y + f.top, std::max(0, width - f.left - f.right),
                               std::max(0, height - f.top - f.bottom));
  if (!parent) window->widget_->setWindowTitle(AnsiToQString(windowName));
  if (style & WS_DISABLED) window->widget_->setEnabled(false);

  const std::string nameText(windowName);
  CREATESTRUCTA create{createParam, id, parent, height,           width,
                       y,           x,  style,  nameText.c_str(), classText.c_str(),
                       exStyle};
  const auto createLParam = reinterpret_cast<LPARAM>(&create);
  if (!SendMessageA(window.get(), WM_NCCREATE, 0, createLParam)) return nullptr;
  window->text_ = nameText;
  if (SendMessageA(window.get(), WM_CREATE, 0, createLParam) == -1) return nullptr;
  NotifyGeometry(window.get(), std::nullopt);
  if (style & WS_VISIBLE) window->widget_->show();
  return window;
}

std::unique_ptr<TWindow> AdoptWidget(QWidget* widget, TWindowProc procedure) {
  if (!widget) return nullptr;
  std::unique_ptr<TWindow> window(new TWindow());
  window->className_ = "#adopted";
  window->style_ =
      (widget->isWindow() ? WS_POPUP : WS_CHILD) | (widget->isVisible() ? WS_VISIBLE : 0);
  window->proc_ = procedure ? std::move(procedure) : TWindowProc(DefWindowProcA);
  window->classProc_ = DefWindowProcA;
  window->adopted_ = widget;
  window->serial_ = ++System().serials;
  System().live.emplace(window.get(), window->serial_);
  return window;
}

BOOL IsWindow(HWND window) {
  return window && System().live.contains(window) ? true : false;
}

TWindowWatch::TWindowWatch(HWND window) : window_(window) {
  auto it = System().live.find(window);
  if (it != System().live.end()) serial_ = it->second;
}

bool TWindowWatch::Alive() const {
  auto it = System().live.find(window_);
  return serial_ != 0 && it != System().live.end() && it->second == serial_;
}

// --- messages ---

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!window) return 0;
  // Before there is an application there is no other thread to ask.
  if (QCoreApplication::instance() && !OnGuiThread()) {
    LRESULT result = 0;
    QMetaObject::invokeMethod(
        window->Widget(), [&] { result = SendMessageA(window, message, wParam, lParam); },
        Qt::BlockingQueuedConnection);
    return result;
  }
  const auto& running = System().running;
  return Deliver(window, running.empty() ? nullptr : running.back(), message, wParam, lParam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto known = System().live.find(window);
  if (known == System().live.end()) return false;
  const std::uint64_t serial = known->second;
  QMetaObject::invokeMethod(
      window->Widget(),
      [=] {
        // The address may have been reused by a newer window.
        auto it = System().live.find(window);
        if (it != System().live.end() && it->second == serial)
          DeliverFromSystem(window, message, wParam, lParam);
      },
      Qt::QueuedConnection);
  return true;
}

LRESULT CallWindowProcA(const TWindowProc& procedure, HWND window, UINT message, WPARAM wParam,
                        LPARAM lParam) {
  return procedure ? procedure(window, message, wParam, lParam) : 0;
}

TWindowProc SetWindowProc(HWND window, TWindowProc procedure) {
  if (!window) return {};
  return std::exchange(window->Procedure(), std::move(procedure));
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!window) return 0;
  switch (message) {
    case WM_NCCREATE:
      return true;
    case WM_SETTEXT: {
      window->text_ = lParam ? reinterpret_cast<const char*>(lParam) : "";
      if (!window->parent_) window->Widget()->setWindowTitle(AnsiToQString(window->text_));
      return true;
    }
    case WM_GETTEXT: {
      if (wParam == 0 || !lParam) return 0;
      const std::size_t n = AnsiCharBoundary(window->text_, wParam - 1);
      auto* buffer = reinterpret_cast<char*>(lParam);
      std::memcpy(buffer, window->text_.data(), n);
      buffer[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(window->text_.size());
    case WM_QUERYUISTATE:
      return System().keyboardCues ? 0 : UISF_HIDEFOCUS;
    case WM_UPDATEUISTATE:
      InvalidateRect(window, nullptr, true);
      return 0;
    case WM_ERASEBKGND: {
      auto* dc = reinterpret_cast<HDC>(wParam);
      if (!dc || window->classBackground_ == clNone) return 0;
      dc->Painter().fillRect(window->Widget()->rect(), ColorToQColor(window->classBackground_));
      return 1;
    }
    case WM_PAINT:
      // Sent without a device: paint now what is pending.
      if (!wParam) window->Widget()->repaint();
      BeginPaint(window, nullptr);
      return 0;
    case WM_SETCURSOR:
      if (reinterpret_cast<HWND>(wParam) != window) return false;
      SetWindowCursor(window, QCursor(Qt::ArrowCursor));
      return true;
    case WM_NCHITTEST:
      return HTCLIENT;
    case WM_RBUTTONUP: {
      TPoint p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ClientToScreen(window, &p);
      SendMessageA(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window), MAKELPARAM(p.x, p.y));
      return 0;
    }
    case WM_CONTEXTMENU:
      return window->parent_ ? SendMessageA(window->parent_, message, wParam, lParam) : 0;
    case WM_CLOSE:
      window->Widget()->hide();
      return 0;
    default:
      return 0;
  }
}

// --- window data ---

LONG_PTR GetWindowLongPtrA(HWND window, int index) {
  if (!window) return 0;
  switch (index) {
    case GWL_STYLE:
      return static_cast<LONG_PTR>(window->style_);
    case GWL_EXSTYLE:
      return static_cast<LONG_PTR>(window->exStyle_);
    case GWL_ID:
      return static_cast<LONG_PTR>(window->id_);
    case GWLP_USERDATA:
      return window->userData_;
    default:
      return 0;
  }
}

LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
  if (!window) return 0;
  const LONG_PTR old = GetWindowLongPtrA(window, index);
  switch (index) {
    case GWL_STYLE:
      window->style_ = static_cast<DWORD>(value);
      ApplyFocusPolicy(window);
      break;
    case GWL_EXSTYLE:
      window->exStyle_ = static_cast<DWORD>(value);
      break;
    case GWL_ID:
      window->id_ = static_cast<UINT>(value);
      break;
    case GWLP_USERDATA:
      window->userData_ = value;
      break;
    default:
      return 0;
  }
  return old;
}

BOOL SetPropA(HWND window, const char* name, LPARAM value) {
  if (!window || !name) return false;
  window->props_[name] = value;
  return true;
}

LPARAM GetPropA(HWND window, const char* name) {
  if (!window || !name) return 0;
  auto it = window->props_.find(std::string_view(name));
  return it == window->props_.end() ? 0 : it->second;
}

LPARAM RemovePropA(HWND window, const char* name) {
  if (!window || !name) return 0;
  auto it = window->props_.find(std::string_view(name));
  if (it == window->props_.end()) return 0;
  const LPARAM value = it->second;
  window->props_.erase(it);
  return value;
}

// --- painting and geometry ---

BOOL InvalidateRect(HWND window, const TRect* rect, BOOL erase) {
  if (!window) return false;
  QWidget* w = window->Widget();
  const QRect area = rect ? ToQRect(*rect).intersected(w->rect()) : w->rect();
  if (area.isEmpty()) return true;
  if ((QRegion(area) - window->unbegun_).isEmpty()) return true;
  // An area keeps its erase until it is painted, whatever comes after.
  const QRegion erasing = window->invalid_ - window->noErase_;
  window->invalid_ += area;
  if (erase)
    window->noErase_ -= area;
  else
    window->noErase_ += QRegion(area) - erasing;
  w->update(area);
  return true;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
  if (!window || !window->paint_) return nullptr;
  window->unbegun_ = QRegion();
  if (paint) *paint = *window->paint_;
  return window->paint_->hdc;
}

BOOL UpdateWindow(HWND window) {
  if (!window) return false;
  if (!window->invalid_.isEmpty()) window->Widget()->repaint(window->invalid_);
  return true;
}

BOOL GetClientRect(HWND window, TRect* rect) {
  if (!window || !rect) return false;
  *rect = Rect(0, 0, window->Widget()->width(), window->Widget()->height());
  return true;
}

BOOL GetWindowRect(HWND window, TRect* rect) {
  if (!window || !rect) return false;
  const QWidget* w = window->Widget();
  const QPoint origin = w->mapToGlobal(QPoint(0, 0));
  *rect = Rect(origin.x(), origin.y(), origin.x() + w->width(), origin.y() + w->height());
  return AdjustWindowRectEx(rect, window->Style(), false, window->ExStyle());
}

BOOL ClientToScreen(HWND window, TPoint* point) {
  if (!window || !point) return false;
  const QPoint p = window->Widget()->mapToGlobal(QPoint(point->x, point->y));
  *point = TPoint{p.x(), p.y()};
  return true;
}

BOOL ScreenToClient(HWND window, TPoint* point) {
  if (!window || !point) return false;
  const QPoint p = window->Widget()->mapFromGlobal(QPoint(point->x, point->y));
  *point = TPoint{p.x(), p.y()};
  return true;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
  if (!window) return false;
  const Frame f = FrameOf(window->Style());
  const QRect old = window->Widget()->geometry();
  window->Widget()->setGeometry(x + f.left, y + f.top, std::max(0, width - f.left - f.right),
                                std::max(0, height - f.top - f.bottom));
  if (window->Widget()->geometry() != old) NotifyGeometry(window, old);
  if (repaint && IsWindow(window)) InvalidateRect(window, nullptr, true);
  return true;
}

BOOL ShowWindow(HWND window, int command) {
  if (!window) return false;
  const BOOL wasVisible = (window->Style() & WS_VISIBLE) ? true : false;
  if (command == SW_HIDE) {
    SetWindowLongPtrA(window, GWL_STYLE, window->Style() & ~WS_VISIBLE);
    window->Widget()->hide();
  } else {
    SetWindowLongPtrA(window, GWL_STYLE, window->Style() | WS_VISIBLE);
    window->Widget()->show();
  }
  return wasVisible;
}

HWND WindowFromWidget(const QObject* widget) {
  const auto* surface = dynamic_cast<const TWindow::Surface*>(widget);
  return surface ? surface->Owner() : nullptr;
}

HWND GetFocus() {
  return WindowFromWidget(QApplication::focusWidget());
}

HWND SetFocus(HWND window) {
  const HWND previous = GetFocus();
  if (window && IsWindow(window)) window->Widget()->setFocus(Qt::OtherFocusReason);
  return previous;
}

BOOL IsWindowVisible(HWND window) {
  return window && window->Widget()->isVisible() ? true : false;
}

BOOL EnableWindow(HWND window, BOOL enable) {
  if (!window) return false;
  const BOOL wasDisabled = (window->Style() & WS_DISABLED) ? true : false;
  const DWORD style = enable ? window->Style() & ~WS_DISABLED : window->Style() | WS_DISABLED;
  SetWindowLongPtrA(window, GWL_STYLE, style);
  window->Widget()->setEnabled(enable != false);
  SendMessageA(window, WM_ENABLE, enable ? true : false, 0);
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND window) {
  return window && !(window->Style() & WS_DISABLED) ? true : false;
}

HWND GetParent(HWND window) {
  return window ? window->Parent() : nullptr;
}

HWND SetParent(HWND window, HWND newParent) {
  // An adopted widget's place among widgets is the program's business.
  if (!window || window == newParent || window->Adopted()) return nullptr;
  const HWND old = window->parent_;
  if (old) std::erase(old->children_, window);
  window->parent_ = newParent;
  if (newParent) newParent->children_.push_back(window);
  const QRect geometry = window->Widget()->geometry();
  window->Widget()->setParent(newParent ? newParent->Widget() : nullptr,
                              newParent ? Qt::Widget : Qt::Window);
  window->Widget()->setGeometry(geometry);
  if (window->Style() & WS_VISIBLE) window->Widget()->show();
  return old;
}

BOOL BringWindowToTop(HWND window) {
  if (!window) return false;
  // The offscreen platform has no stacking of top-level windows and only
  // complains when asked; child widgets are stacked by Qt itself.
  QWidget* widget = window->Widget();
  if (!widget->isWindow() || QGuiApplication::platformName() != QLatin1String("offscreen"))
    widget->raise();
  if (HWND parent = window->Parent()) {
    std::erase(parent->children_, window);
    parent->children_.push_back(window);
  }
  return true;
}

// --- timers ---

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT milliseconds, TIMERPROC callback) {
  return SetCoalescableTimer(window, id, milliseconds, callback, TIMERV_DEFAULT_COALESCING);
}

UINT_PTR SetCoalescableTimer(HWND window, UINT_PTR id, UINT milliseconds, TIMERPROC callback,
                             ULONG tolerance) {
  // An adopted widget would never hand its timer events to the window.
  if (!window || window->Adopted()) return 0;
  // The system's shortest period.
  const UINT interval = std::max<UINT>(milliseconds, 10);
  auto it = window->timers_.find(id);
  if (it != window->timers_.end()) window->Widget()->killTimer(it->second.qtId);
  const Qt::TimerType type = tolerance == TIMERV_NO_COALESCING ? Qt::PreciseTimer : Qt::CoarseTimer;
  const int qtId = window->Widget()->startTimer(static_cast<int>(interval), type);
  if (qtId == 0) return 0;
  window->timers_[id] = TWindow::Timer{qtId, interval, callback};
  return id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
  if (!window) return false;
  auto it = window->timers_.find(id);
  if (it == window->timers_.end()) return false;
  window->Widget()->killTimer(it->second.qtId);
  window->timers_.erase(it);
  return true;
}

// --- device contexts ---

HDC GetDC(HWND window) {
  auto context = std::make_unique<ScratchContext>();
  const int w = window ? std::max(1, window->Widget()->width()) : 1;
  const int h = window ? std::max(1, window->Widget()->height()) : 1;
  context->image = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
  context->image.fill(Qt::white);
  context->dc = std::make_unique<TDeviceContext>(context->image);
  if (window) context->dc->Current().font = window->Widget()->font();
  HDC dc = context->dc.get();
  System().scratch.emplace(dc, std::move(context));
  return dc;
}

int ReleaseDC(HWND /*window*/, HDC dc) {
  return System().scratch.erase(dc) ? 1 : 0;
}

// --- pointer ---

BOOL GetCursorPos(TPoint* point) {
  if (!point) return false;
  *point = System().cursor;
  return true;
}

HWND GetMouseWindow() {
  return System().mouseWindow;
}

void SetWindowCursor(HWND window, const QCursor& cursor) {
  if (!window) return;
  QWidget* w = window->Widget();
  if (w->cursor().shape() != cursor.shape() || cursor.shape() == Qt::BitmapCursor)
    w->setCursor(cursor);
}

void SetToolTipHandler(TToolTipHandler handler) {
  System().toolTip = std::move(handler);
}

// --- errors ---

void SetWindowExceptionHandler(TWindowExceptionHandler handler) {
  System().exceptions = std::move(handler);
}

void HandleWindowException(HWND window, std::exception_ptr error) {
  if (const TWindowExceptionHandler& handler = System().exceptions) {
    handler(window, error);
    return;
  }
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
  } catch (...) {
    std::cerr << "unknown exception in a window procedure\n";
  }
}

// --- observers ---

void AddMessageObserver(TMessageObserver* observer) {
  auto& observers = System().observers;
  if (observer && std::find(observers.begin(), observers.end(), observer) == observers.end())
    observers.push_back(observer);
}

void RemoveMessageObserver(TMessageObserver* observer) {
  std::erase(System().observers, observer);
}

}  // namespace glimra
