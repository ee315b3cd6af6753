#pragma once

#include <QCursor>
#include <QPointer>
#include <QRegion>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "glimra/glimra_export.h"
#include "glimra/platform/DeviceContext.h"
#include "glimra/platform/Messages.h"
#include "glimra/platform/Types.h"
#include "glimra/platform/WinApi.h"

class QObject;
class QWidget;

namespace glimra {

using UINT_PTR = std::uintptr_t;
using ATOM = std::uint16_t;
using LONG_PTR = std::intptr_t;

// A class's window procedure is a plain function; a window's own procedure
// may be any callable, so that a control can put one of its methods there.
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using TWindowProc = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;
using ULONG = std::uint32_t;
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

// Window styles.
inline constexpr DWORD WS_OVERLAPPED = 0x00000000;
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
inline constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_DLGFRAME = 0x00400000;
inline constexpr DWORD WS_CAPTION = WS_BORDER | WS_DLGFRAME;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_THICKFRAME = 0x00040000;
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
inline constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
// A child window that keyboard navigation (Tab) stops at.
inline constexpr DWORD WS_TABSTOP = 0x00010000;
inline constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
inline constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000;
// Right-to-left layout. Only the status class reads it: its parts and grip
// are laid out from the right edge; client coordinates stay left-to-right.
inline constexpr DWORD WS_EX_LAYOUTRTL = 0x00400000;

// Class styles.
inline constexpr UINT CS_VREDRAW = 0x0001;
inline constexpr UINT CS_HREDRAW = 0x0002;
inline constexpr UINT CS_DBLCLKS = 0x0008;
inline constexpr UINT CS_GLOBALCLASS = 0x4000;

// GetWindowLongPtrA / SetWindowLongPtrA indices.
inline constexpr int GWL_STYLE = -16;
inline constexpr int GWL_EXSTYLE = -20;
inline constexpr int GWL_ID = -12;
inline constexpr int GWLP_USERDATA = -21;

// ShowWindow commands.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_SHOWNA = 8;

struct GLIMRA_EXPORT WNDCLASSA {
  UINT style = 0;
  WNDPROC lpfnWndProc = nullptr;
  // Colour that the default erase fills with; clNone erases nothing.
  TColor hbrBackground = clNone;
  const char* lpszClassName = nullptr;
};

struct GLIMRA_EXPORT CREATESTRUCTA {
  void* lpCreateParams = nullptr;
  UINT id = 0;
  HWND hwndParent = nullptr;
  std::int32_t cy = 0;
  std::int32_t cx = 0;
  std::int32_t y = 0;
  std::int32_t x = 0;
  DWORD style = 0;
  const char* lpszName = nullptr;
  const char* lpszClass = nullptr;
  DWORD dwExStyle = 0;
};

// What a WM_PAINT that the window started itself carries in its lParam; its
// wParam is the device context of the paint.
struct GLIMRA_EXPORT PAINTSTRUCT {
  HDC hdc = nullptr;
  BOOL fErase = false;
  TRect rcPaint;
};

// Per-window state that a class procedure keeps with the window; it lives
// until the window is destroyed.
class GLIMRA_EXPORT TWindowExtra {
 public:
  virtual ~TWindowExtra() = default;
};

// The native window: a Qt widget with a window class, a procedure that every
// message goes through, styles, a parent and children. Its owner destroys it
// by destroying this object (DestroyWindow); a window's children must be
// destroyed first, and any left over are detached from it then.
class GLIMRA_EXPORT TWindow {
 public:
  TWindow(const TWindow&) = delete;
  TWindow& operator=(const TWindow&) = delete;
  ~TWindow();

  QWidget* Widget() const;
  // The widget belongs to the program, not to this window (AdoptWidget).
  bool Adopted() const { return !widget_; }
  const std::string& ClassName() const { return className_; }
  UINT ClassStyle() const { return classStyle_; }
  TColor ClassBackground() const { return classBackground_; }
  WNDPROC ClassProc() const { return classProc_; }
  DWORD Style() const { return style_; }
  DWORD ExStyle() const { return exStyle_; }
  UINT Id() const { return id_; }
  HWND Parent() const { return parent_; }
  const std::vector<HWND>& Children() const { return children_; }
  const std::string& Text() const { return text_; }

  TWindowProc& Procedure() { return proc_; }
  TWindowExtra* Extra() const { return extra_.get(); }
  void SetExtra(std::unique_ptr<TWindowExtra> extra) { extra_ = std::move(extra); }

  // The timers of the window by identifier, and the Qt timer behind each.
  std::vector<UINT_PTR> TimerIds() const;
  std::optional<int> TimerInterval(UINT_PTR id) const;
  int QtTimerId(UINT_PTR id) const;

  // A message is being delivered to the window now: its procedure, or Qt's
  // handler of one of its events, has not returned yet.
  bool Delivering() const;

  // The paint in progress, while WM_ERASEBKGND or WM_PAINT is handled.
  const PAINTSTRUCT* CurrentPaint() const { return paint_; }

 private:
  class Surface;
  friend class Surface;
  friend std::unique_ptr<TWindow> AdoptWidget(QWidget*, TWindowProc);
  friend std::unique_ptr<TWindow> CreateWindowExA(DWORD, std::string_view, std::string_view, DWORD,
                                                  int, int, int, int, HWND, UINT, TWindowProc,
                                                  void*);
  friend LRESULT DefWindowProcA(HWND, UINT, WPARAM, LPARAM);
  friend BOOL InvalidateRect(HWND, const TRect*, BOOL);
  friend BOOL UpdateWindow(HWND);
  friend HDC BeginPaint(HWND, PAINTSTRUCT*);
  friend LONG_PTR SetWindowLongPtrA(HWND, int, LONG_PTR);
  friend LONG_PTR GetWindowLongPtrA(HWND, int);
  friend HWND SetParent(HWND, HWND);
  friend BOOL BringWindowToTop(HWND);
  friend UINT_PTR SetCoalescableTimer(HWND, UINT_PTR, UINT, TIMERPROC, ULONG);
  friend BOOL KillTimer(HWND, UINT_PTR);
  friend BOOL SetPropA(HWND, const char*, LPARAM);
  friend LPARAM GetPropA(HWND, const char*);
  friend LPARAM RemovePropA(HWND, const char*);
  friend HWND WindowFromWidget(const QObject*);

  struct Timer {
    int qtId = 0;
    UINT interval = 0;
    TIMERPROC callback = nullptr;
  };

  TWindow() = default;
  void Detach(HWND child);

  std::string className_;
  UINT classStyle_ = 0;
  TColor classBackground_ = clNone;
  WNDPROC classProc_ = nullptr;
  DWORD style_ = 0;
  DWORD exStyle_ = 0;
  UINT id_ = 0;
  LONG_PTR userData_ = 0;
  HWND parent_ = nullptr;
  std::vector<HWND> children_;
  std::string text_;
  TWindowProc proc_;
  std::unique_ptr<TWindowExtra> extra_;
  std::map<std::string, LPARAM, std::less<>> props_;
  std::map<UINT_PTR, Timer> timers_;
  // Parts invalidated without erasing that no paint has covered yet.
  QRegion noErase_;
  QRegion invalid_;
  const PAINTSTRUCT* paint_ = nullptr;
  // What the paint in progress covers until the window begins to draw it:
  // invalidating inside it then asks for no further paint.
  QRegion unbegun_;
  std::uint64_t serial_ = 0;
  std::unique_ptr<Surface> widget_;
  // The program's widget behind an adopted window.
  QPointer<QWidget> adopted_;
};

// Window classes. RegisterClassA refuses a name that is taken (result 0).
GLIMRA_EXPORT ATOM RegisterClassA(const WNDCLASSA* windowClass);
GLIMRA_EXPORT BOOL GetClassInfoA(const void* instance, const char* className,
                                 WNDCLASSA* windowClass);
GLIMRA_EXPORT BOOL UnregisterClassA(const char* className, const void* instance);

// Creates a window of a registered class, or returns nullptr when the class is
// unknown, a child window has no parent, or WM_NCCREATE / WM_CREATE refuse.
// A non-empty procedure replaces the class's before the first message, which
// is how a control sub-classes the window it creates. A top-level window's
// position and size are those of its frame; its client area is what
// AdjustWindowRectEx leaves inside.
GLIMRA_EXPORT std::unique_ptr<TWindow> CreateWindowExA(DWORD exStyle, std::string_view className,
                                                       std::string_view windowName, DWORD style,
                                                       int x, int y, int width, int height,
                                                       HWND parent, UINT id = 0,
                                                       TWindowProc procedure = {},
                                                       void* createParam = nullptr);
GLIMRA_EXPORT BOOL IsWindow(HWND window);

// Tells whether a window still exists, for code that calls out and then goes
// on: IsWindow alone cannot, since a window made after it was destroyed may
// have its address.
class GLIMRA_EXPORT TWindowWatch {
 public:
  explicit TWindowWatch(HWND window);
  bool Alive() const;

 private:
  HWND window_;
  std::uint64_t serial_ = 0;
};

// A window over a widget that the program made and keeps, so that windows can
// be created inside it as its children. It receives only what is sent to it
// (through procedure, else DefWindowProcA), never Qt's events, and has no
// timers. Destroying it detaches its children and leaves the widget as it is.
// Qt deletes a widget's children with it, so the windows made inside it must
// be destroyed before the widget is.
GLIMRA_EXPORT std::unique_ptr<TWindow> AdoptWidget(QWidget* widget, TWindowProc procedure = {});

// The frame of a window whose client area is rect, for the given styles.
GLIMRA_EXPORT BOOL AdjustWindowRectEx(TRect* rect, DWORD style, BOOL menu, DWORD exStyle);

// Delivers a message to the window's procedure and returns its result; from
// another thread it is delivered on the window's thread. A null window gets
// nothing and answers 0.
GLIMRA_EXPORT LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Queues the message for the window's thread; it is dropped if the window is
// destroyed first.
GLIMRA_EXPORT BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
GLIMRA_EXPORT LRESULT CallWindowProcA(const TWindowProc& procedure, HWND window, UINT message,
                                      WPARAM wParam, LPARAM lParam);
// The default processing: window text, UISF_HIDEFOCUS until a key is pressed
// or the focus moves by Tab (the first key sends WM_UPDATEUISTATE to the
// window with the focus, which repaints), erasing with the class background,
// painting on request, the arrow cursor, WM_CONTEXTMENU passed to the parent
// and WM_CONTEXTMENU raised by a right-button release, WM_CLOSE hiding the window.
GLIMRA_EXPORT LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Replaces the window's procedure and returns the one it had.
GLIMRA_EXPORT TWindowProc SetWindowProc(HWND window, TWindowProc procedure);

GLIMRA_EXPORT LONG_PTR GetWindowLongPtrA(HWND window, int index);
GLIMRA_EXPORT LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value);
GLIMRA_EXPORT BOOL SetPropA(HWND window, const char* name, LPARAM value);
GLIMRA_EXPORT LPARAM GetPropA(HWND window, const char* name);
GLIMRA_EXPORT LPARAM RemovePropA(HWND window, const char* name);

// Marks rect (the whole client area for nullptr) for the next paint; erase
// asks for WM_ERASEBKGND first.
GLIMRA_EXPORT BOOL InvalidateRect(HWND window, const TRect* rect, BOOL erase);
// Paints what is invalid now, before returning.
GLIMRA_EXPORT BOOL UpdateWindow(HWND window);
// The window begins to draw the paint in progress, whose record it receives,
// and returns its device (nullptr outside a paint). Until then, what is
// invalidated within the paint is drawn by it; from then on it needs another
// paint. The default procedure begins the paint it is given.
GLIMRA_EXPORT HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
GLIMRA_EXPORT BOOL GetClientRect(HWND window, TRect* rect);
// The frame in screen coordinates.
GLIMRA_EXPORT BOOL GetWindowRect(HWND window, TRect* rect);
GLIMRA_EXPORT BOOL ClientToScreen(HWND window, TPoint* point);
GLIMRA_EXPORT BOOL ScreenToClient(HWND window, TPoint* point);
// x, y are relative to the parent's client area (screen for top-level windows).
GLIMRA_EXPORT BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
GLIMRA_EXPORT BOOL ShowWindow(HWND window, int command);
GLIMRA_EXPORT BOOL IsWindowVisible(HWND window);
GLIMRA_EXPORT BOOL EnableWindow(HWND window, BOOL enable);
GLIMRA_EXPORT BOOL IsWindowEnabled(HWND window);
GLIMRA_EXPORT HWND GetParent(HWND window);
// The window whose surface the widget is, or nullptr for any other object.
GLIMRA_EXPORT HWND WindowFromWidget(const QObject* widget);
// The window with the keyboard focus, or nullptr when it is none of ours.
// SetFocus gives it to a window and returns the one that had it; a window
// receives the keys (WM_KEYDOWN, WM_KEYUP) between WM_SETFOCUS and
// WM_KILLFOCUS. Tab and Shift+Tab move the focus between WS_TABSTOP windows
// unless the window with the focus answers WM_GETDLGCODE with DLGC_WANTTAB,
// which it is asked with the key's MSG in lParam.
GLIMRA_EXPORT HWND GetFocus();
GLIMRA_EXPORT HWND SetFocus(HWND window);
GLIMRA_EXPORT HWND SetParent(HWND window, HWND newParent);
// Brings the window to the top of its siblings.
GLIMRA_EXPORT BOOL BringWindowToTop(HWND window);

// Timers deliver WM_TIMER with the identifier in wParam through the window's
// procedure on its thread, or call callback when one is given. Setting an
// identifier again restarts that timer. 0 on failure.
GLIMRA_EXPORT UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT milliseconds, TIMERPROC callback);
// The same with a say in how the system may shift the timer to wake the
// program together with others: TIMERV_DEFAULT_COALESCING lets it fire up to
// a twentieth of the period early or late, as SetTimer does, and
// TIMERV_NO_COALESCING keeps it to the millisecond and never early, for a
// timer aimed at a moment such as the turn of a second.
inline constexpr ULONG TIMERV_DEFAULT_COALESCING = 0;
inline constexpr ULONG TIMERV_NO_COALESCING = 0xFFFFFFFF;
GLIMRA_EXPORT UINT_PTR SetCoalescableTimer(HWND window, UINT_PTR id, UINT milliseconds,
                                           TIMERPROC callback, ULONG tolerance);
GLIMRA_EXPORT BOOL KillTimer(HWND window, UINT_PTR id);

// A device context for drawing and measuring outside a paint: it draws on a
// scratch picture of the window's client size (1 x 1 without a window) and
// lives until ReleaseDC, independently of the window.
GLIMRA_EXPORT HDC GetDC(HWND window);
GLIMRA_EXPORT int ReleaseDC(HWND window, HDC dc);

// The screen position of the last mouse input that reached a window.
GLIMRA_EXPORT BOOL GetCursorPos(TPoint* point);
// The window under the pointer at the last mouse input, or nullptr.
GLIMRA_EXPORT HWND GetMouseWindow();
// The cursor shown while the pointer is over the window.
GLIMRA_EXPORT void SetWindowCursor(HWND window, const QCursor& cursor);

// Asked when the pointer has rested over a window; answers whether a tooltip
// was shown. Positions are the pointer's in client and screen coordinates.
using TToolTipHandler = std::function<bool(HWND window, TPoint client, TPoint screen)>;
GLIMRA_EXPORT void SetToolTipHandler(TToolTipHandler handler);

// Receives exceptions that a window procedure lets escape while Qt delivers an
// event, since they cannot travel through Qt's event loop, with the window
// whose procedure raised them.
using TWindowExceptionHandler = std::function<void(HWND window, std::exception_ptr error)>;
GLIMRA_EXPORT void SetWindowExceptionHandler(TWindowExceptionHandler handler);
GLIMRA_EXPORT void HandleWindowException(HWND window, std::exception_ptr error);

// Watches message traffic: every delivery to a window's procedure, with the
// window whose procedure sent it (nullptr when it came from the system or
// from outside any procedure). Deliveries nest; each start has one finish.
class GLIMRA_EXPORT TMessageObserver {
 public:
  virtual ~TMessageObserver() = default;
  virtual void MessageStarted(HWND sender, HWND target, UINT message, WPARAM wParam,
                              LPARAM lParam) = 0;
  virtual void MessageFinished(HWND target, UINT message, WPARAM wParam, LPARAM lParam,
                               LRESULT result) = 0;
  virtual void WindowDestroyed(HWND window) = 0;
};
GLIMRA_EXPORT void AddMessageObserver(TMessageObserver* observer);
GLIMRA_EXPORT void RemoveMessageObserver(TMessageObserver* observer);

}  // namespace glimra
