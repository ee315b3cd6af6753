#include "glimra/platform/KeyboardIndicators.h"

#include <QGuiApplication>

#include "glimra/platform/Keyboard.h"

#if defined(GLIMRA_HAVE_X11) && QT_CONFIG(xcb)
#define GLIMRA_X11_INDICATORS 1
#include <QtGui/qguiapplication_platform.h>
// After Qt: the X11 headers define macros such as KeyPress and None.
#include <X11/XKBlib.h>
#endif

namespace glimra {

#if defined(GLIMRA_X11_INDICATORS)

namespace {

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

}  // namespace

std::optional<bool> LockIndicatorState(int nVirtKey) {
  const char* name = IndicatorName(nVirtKey);
  Display* display = name ? X11Display() : nullptr;
  if (!display) return std::nullopt;
  // Indicators are found by name: their positions differ between keymaps.
  const Atom atom = XInternAtom(display, name, True);
  Bool on = False;
  if (atom == None || !XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr))
    return std::nullopt;
  return on != False;
}

#else

std::optional<bool> LockIndicatorState(int) {
  return std::nullopt;
}

#endif

}  // namespace glimra
