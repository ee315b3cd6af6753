/*
 * Records key and mouse button state from the events the application dispatches and answers
 * queries in virtual-key terms. An event filter translates each event to a code, and Mark updates
 * two tables indexed by it, one for held and one for toggled. GetKeyState asks a replacement
 * source if one is set; otherwise it reads the tables and lets the lock indicators override the
 * toggle bit. The filter is installed when the application starts, or at a later query if it is
 * absent, and dies with the application object.
 */
#include "glimra/platform/Keyboard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <array>

#include "glimra/platform/KeyboardIndicators.h"

namespace glimra {

namespace {

constexpr SHORT kDownBit = static_cast<SHORT>(0x8000u);
constexpr SHORT kToggledBit = 0x0001;

// Zero means the keypad has no code of its own for the key, and VirtualKeyOf then tries the
// ordinary mappings; that is how keypad Enter becomes VK_RETURN. Key_5 gives 0x60 + 5 = 0x65.
int KeypadKey(int key) {
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return VK_NUMPAD0 + (key - Qt::Key_0);
  switch (key) {
    case Qt::Key_Asterisk:
      return VK_MULTIPLY;
    case Qt::Key_Plus:
      return VK_ADD;
    case Qt::Key_Minus:
      return VK_SUBTRACT;
    case Qt::Key_Period:
    case Qt::Key_Comma:
      return VK_DECIMAL;
    case Qt::Key_Slash:
      return VK_DIVIDE;
  }
  return 0;
}

int NamedKey(int key) {
  // Qt reports Shift+Tab as Key_Backtab, hence two rows for VK_TAB.
  static constexpr std::pair<int, int> kKeys[] = {
      {Qt::Key_Backspace, VK_BACK},   {Qt::Key_Tab, VK_TAB},           {Qt::Key_Backtab, VK_TAB},
      {Qt::Key_Return, VK_RETURN},    {Qt::Key_Enter, VK_RETURN},      {Qt::Key_Shift, VK_SHIFT},
      {Qt::Key_Control, VK_CONTROL},  {Qt::Key_Alt, VK_MENU},          {Qt::Key_Pause, VK_PAUSE},
      {Qt::Key_CapsLock, VK_CAPITAL}, {Qt::Key_Escape, VK_ESCAPE},     {Qt::Key_Space, VK_SPACE},
      {Qt::Key_PageUp, VK_PRIOR},     {Qt::Key_PageDown, VK_NEXT},     {Qt::Key_End, VK_END},
      {Qt::Key_Home, VK_HOME},        {Qt::Key_Left, VK_LEFT},         {Qt::Key_Up, VK_UP},
      {Qt::Key_Right, VK_RIGHT},      {Qt::Key_Down, VK_DOWN},         {Qt::Key_Print, VK_SNAPSHOT},
      {Qt::Key_Insert, VK_INSERT},    {Qt::Key_Delete, VK_DELETE},     {Qt::Key_Meta, VK_LWIN},
      {Qt::Key_NumLock, VK_NUMLOCK},  {Qt::Key_ScrollLock, VK_SCROLL},
  };
  for (const auto& [qt, vk] : kKeys)
    if (qt == key) return vk;
  return 0;
}

int VirtualButtonOf(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return VK_LBUTTON;
    case Qt::RightButton:
      return VK_RBUTTON;
    case Qt::MiddleButton:
      return VK_MBUTTON;
    default:
      return 0;
  }
}

// Watches every input event the application dispatches. An event reaches an
// application filter once for each object it is offered to (the window, then
// the focus widget and its parents), so a key toggles only on its way down.
class TKeyTracker : public QObject {
 public:
  explicit TKeyTracker(QCoreApplication* application) : QObject(application) {
    application->installEventFilter(this);
  }

  // From a fresh start, a first press reads as both bits, its release as 1, a second press as the
  // down bit alone and its release as 0.
  SHORT State(int vk) const {
    if (vk <= 0 || vk >= static_cast<int>(Down.size())) return 0;
    return static_cast<SHORT>((Down[vk] ? kDownBit : 0) | (Toggled[vk] ? kToggledBit : 0));
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Auto-repeat can arrive as release and press pairs, which would flip the toggle again and
        // again while the key is held.
        if (!key->isAutoRepeat()) Mark(VirtualKeyOf(*key), event->type() == QEvent::KeyPress);
        break;
      }
      case QEvent::MouseButtonPress:
      // Qt sends this in place of the second press of a double click, so it must count as a press.
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseButtonRelease:
        Mark(VirtualButtonOf(static_cast<QMouseEvent*>(event)->button()),
             event->type() != QEvent::MouseButtonRelease);
        break;
      case QEvent::ApplicationStateChange:
        // Releases made while another application has the input never arrive.
        if (QGuiApplication::applicationState() != Qt::ApplicationActive) Down.fill(false);
        break;
      default:
        break;
    }
    // The base returns false, so watching does not swallow the event.
    return QObject::eventFilter(watched, event);
  }

 private:
  void Mark(int vk, bool down) {
    if (vk <= 0) return;
    // Down must still hold the old state here, since only a change from up to down flips the
    // toggle.
    if (down && !Down[vk]) Toggled[vk] = !Toggled[vk];
    Down[vk] = down;
  }

  std::array<bool, 256> Down{};
  std::array<bool, 256> Toggled{};
};

// Owned by the application object, so it goes with it.
QPointer<TKeyTracker>& Tracker() {
  // Becomes null when the application deletes the tracker, so a later application object gets a
  // new one.
  static QPointer<TKeyTracker> tracker;
  return tracker;
}

void InstallTracker() {
  if (!Tracker() && QCoreApplication::instance())
    Tracker() = new TKeyTracker(QCoreApplication::instance());
}

TKeyStateSource& KeyStateSource() {
  static TKeyStateSource source;
  return source;
}

SHORT KeyboardState(int nVirtKey) {
  InstallTracker();
  SHORT state = Tracker() ? Tracker()->State(nVirtKey) : 0;
  // Only the toggle bit is replaced; whether the key is held still comes from the tracker.
  if (const std::optional<bool> on = LockIndicatorState(nVirtKey))
    state = static_cast<SHORT>((state & ~kToggledBit) | (*on ? kToggledBit : 0));
  return state;
}

}  // namespace

// Letters and digits are their own codes in both systems.
int VirtualKeyOf(const QKeyEvent& event) {
  const int key = event.key();
  if (event.modifiers() & Qt::KeypadModifier) {
    if (const int vk = KeypadKey(key)) return vk;
  }
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return key;
  // F5 gives 0x70 + 4 = 0x74.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + (key - Qt::Key_F1);
  return NamedKey(key);
}

// Presses that come before the first question must count too.
Q_COREAPP_STARTUP_FUNCTION(InstallTracker)

SHORT GetKeyState(int nVirtKey) {
  return KeyStateSource() ? KeyStateSource()(nVirtKey) : KeyboardState(nVirtKey);
}

void SetKeyStateSource(TKeyStateSource source) {
  KeyStateSource() = std::move(source);
}

}  // namespace glimra
