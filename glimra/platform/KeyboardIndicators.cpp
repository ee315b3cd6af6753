#include "glimra/platform/KeyboardIndicators.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <map>
#include <utility>
#include <vector>

#include "glimra/platform/GuiThread.h"
#include "glimra/platform/Keyboard.h"

#if defined(GLIMRA_HAVE_X11) && QT_CONFIG(xcb)
#define GLIMRA_X11_INDICATORS 1
#include <QtGui/qguiapplication_platform.h>

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <array>
#include <cstdint>
#include <cstring>
// After Qt: the X11 headers define macros such as KeyPress and None.
#include <X11/XKBlib.h>
#endif

namespace glimra {

#if defined(GLIMRA_X11_INDICATORS)

namespace {

constexpr int kLockKeys[] = {VK_NUMLOCK, VK_CAPITAL, VK_SCROLL};

const char* IndicatorName(int nVirtKey) {
  switch (nVirtKey) {
    case VK_NUMLOCK:
      return "Num Lock";
    case VK_CAPITAL:
      return "Caps Lock";
    case VK_SCROLL:
      return "Scroll Lock";
  }
  return nullptr;
}

Display* X11Display() {
  if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->display() : nullptr;
}

// The keyboard's lights as the server last announced them. Asking the server
// on every question costs a round trip each, and a bar asks several times a
// second for each lock panel; instead the lights are read once and then
// followed through XKB's indicator events, which reach every native event
// filter before Qt's own keyboard handling sees them. Lives on the GUI
// thread, owned by the application.
class TIndicatorWatch : public QObject, public QAbstractNativeEventFilter {
 public:
  TIndicatorWatch(Display* display, int eventBase)
      : QObject(qGuiApp), display_(display), eventBase_(eventBase) {
    XkbSelectEventDetails(display_, XkbUseCoreKbd, XkbIndicatorStateNotify, XkbAllIndicatorsMask,
                          XkbAllIndicatorsMask);
    // A new keymap may put the lights elsewhere.
    XkbSelectEventDetails(display_, XkbUseCoreKbd, XkbNamesNotify, XkbIndicatorNamesMask,
                          XkbIndicatorNamesMask);
    XkbSelectEventDetails(display_, XkbUseCoreKbd, XkbNewKeyboardNotify,
                          XkbAllNewKeyboardEventsMask, XkbAllNewKeyboardEventsMask);
    Refresh();
    qGuiApp->installNativeEventFilter(this);
  }

  std::optional<bool> State(int nVirtKey) {
    if (stale_) Refresh();
    for (std::size_t i = 0; i < std::size(kLockKeys); ++i)
      if (kLockKeys[i] == nVirtKey && indices_[i] >= 0) return ((lights_ >> indices_[i]) & 1u) != 0;
    return std::nullopt;
  }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    if (eventType != "xcb_generic_event_t") return false;
    // The layout of an XKB event: response type, XKB type, sequence, time,
    // device, three pad bytes, and for an indicator event the lights' state.
    const auto* bytes = static_cast<const std::uint8_t*>(message);
    if ((bytes[0] & 0x7F) != eventBase_) return false;
    switch (bytes[1]) {
      case XkbIndicatorStateNotify:
        std::memcpy(&lights_, bytes + 12, sizeof lights_);
        NotifyLockIndicators();
        break;
      case XkbNamesNotify:
      case XkbNewKeyboardNotify:
        stale_ = true;
        break;
      default:
        break;
    }
    return false;
  }

 private:
  // Indicators are found by name: their positions differ between keymaps.
  void Refresh() {
    stale_ = false;
    for (std::size_t i = 0; i < std::size(kLockKeys); ++i) {
      indices_[i] = -1;
      const Atom atom = XInternAtom(display_, IndicatorName(kLockKeys[i]), True);
      int index = -1;
      if (atom != None && XkbGetNamedIndicator(display_, atom, &index, nullptr, nullptr, nullptr))
        indices_[i] = index;
    }
    unsigned int lights = 0;
    if (XkbGetIndicatorState(display_, XkbUseCoreKbd, &lights) == Success) lights_ = lights;
  }

  Display* display_;
  int eventBase_;
  std::array<int, std::size(kLockKeys)> indices_{};
  std::uint32_t lights_ = 0;
  bool stale_ = false;
};

// Dies with the application, which has the only connection to the server.
QPointer<TIndicatorWatch>& WatchSlot() {
  static QPointer<TIndicatorWatch> watch;
  return watch;
}

TIndicatorWatch* StartWatch(Display* display) {
  // A server without the extension is asked once, not on every question.
  static bool withoutExtension = false;
  if (withoutExtension) return nullptr;
  int opcode = 0, eventBase = 0, errorBase = 0;
  int major = XkbMajorVersion, minor = XkbMinorVersion;
  if (!XkbQueryExtension(display, &opcode, &eventBase, &errorBase, &major, &minor)) {
    withoutExtension = true;
    return nullptr;
  }
  WatchSlot() = new TIndicatorWatch(display, eventBase);
  return WatchSlot();
}

std::optional<bool> AskServer(Display* display, const char* name) {
  const Atom atom = XInternAtom(display, name, True);
  Bool on = False;
  if (atom == None || !XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr))
    return std::nullopt;
  return on != False;
}

}  // namespace

namespace {
bool FollowLockIndicators() {
  if (!qGuiApp || !OnGuiThread()) return false;
  if (WatchSlot()) return true;
  Display* display = X11Display();
  return display && StartWatch(display);
}
}  // namespace

std::optional<bool> LockIndicatorState(int nVirtKey) {
  const char* name = IndicatorName(nVirtKey);
  if (!name || !qGuiApp) return std::nullopt;
  // The events arrive on the GUI thread only; other threads ask the server.
  const bool gui = OnGuiThread();
  if (gui && WatchSlot()) return WatchSlot()->State(nVirtKey);
  Display* display = X11Display();
  if (!display) return std::nullopt;
  TIndicatorWatch* watch = gui ? StartWatch(display) : nullptr;
  return watch ? watch->State(nVirtKey) : AskServer(display, name);
}

#else

std::optional<bool> LockIndicatorState(int) {
  return std::nullopt;
}

namespace {
bool FollowLockIndicators() {
  return false;
}
}  // namespace

#endif

namespace {

std::optional<bool>& PinnedFollowing() {
  static std::optional<bool> pinned;
  return pinned;
}

std::map<std::uint64_t, TLockIndicatorObserver>& Observers() {
  static std::map<std::uint64_t, TLockIndicatorObserver> observers;
  return observers;
}

}  // namespace

bool FollowsLockIndicators() {
  if (PinnedFollowing()) return *PinnedFollowing();
  return FollowLockIndicators();
}

void SetLockIndicatorsFollowed(std::optional<bool> Followed) {
  PinnedFollowing() = Followed;
}

std::uint64_t AddLockIndicatorObserver(TLockIndicatorObserver Observer) {
  static std::uint64_t next = 0;
  Observers().emplace(++next, std::move(Observer));
  return next;
}

void RemoveLockIndicatorObserver(std::uint64_t Id) {
  Observers().erase(Id);
}

void NotifyLockIndicators() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  // Outside the native event filter, and each observer looked up again, so
  // that one may remove another.
  QMetaObject::invokeMethod(
      app,
      [] {
        std::vector<std::uint64_t> ids;
        for (const auto& entry : Observers()) ids.push_back(entry.first);
        for (const std::uint64_t id : ids) {
          const auto found = Observers().find(id);
          if (found == Observers().end()) continue;
          const TLockIndicatorObserver observer = found->second;
          observer();
        }
      },
      Qt::QueuedConnection);
}

}  // namespace glimra
