/*
 * Checks GetKeyState by sending made-up Qt key and mouse events and reading the state after each
 * one. The receivers do nothing with the events, so the state follows from delivery alone. It is
 * shared by the whole process, and a lock key left on would reach the next test, so the tests tap
 * such keys an even number of times.
 */
#include "glimra/platform/Keyboard.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace glimra {
namespace {

// The lowest bit holds the toggle. The highest bit means held down and makes the SHORT negative,
// so a result of exactly 1 is a key that is toggled on and released.
bool Toggled(int vk) {
  return (GetKeyState(vk) & 1) != 0;
}
bool Down(int vk) {
  return GetKeyState(vk) < 0;
}

void Key(QObject* target, QEvent::Type type, int key,
         Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool autoRepeat = false) {
  QKeyEvent event(type, key, modifiers, QString(), autoRepeat);
  // sendEvent delivers before it returns, so the state can be read at once without an event loop,
  // and the event may live on the stack.
  QCoreApplication::sendEvent(target, &event);
}

void Tap(QObject* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  Key(target, QEvent::KeyPress, key, modifiers);
  Key(target, QEvent::KeyRelease, key, modifiers);
}

struct LockKey {
  int QtKey;
  int VirtualKey;
};
constexpr LockKey kLockKeys[] = {
    {Qt::Key_NumLock, VK_NUMLOCK}, {Qt::Key_CapsLock, VK_CAPITAL}, {Qt::Key_ScrollLock, VK_SCROLL}};

// Each test leaves every toggle as it found it, so the order does not matter.
TEST(GetKeyState, LockKeysStartOffAndFlipOnEachPress) {
  QObject target;
  for (const LockKey& k : kLockKeys) {
    SCOPED_TRACE(k.VirtualKey);
    EXPECT_EQ(GetKeyState(k.VirtualKey), 0);
    Key(&target, QEvent::KeyPress, k.QtKey);
    // The toggle flips on the press, not on the release, so both bits are set while the key is
    // down.
    EXPECT_TRUE(Down(k.VirtualKey));
    EXPECT_TRUE(Toggled(k.VirtualKey));
    Key(&target, QEvent::KeyRelease, k.QtKey);
    EXPECT_EQ(GetKeyState(k.VirtualKey), 1);
    Tap(&target, k.QtKey);
    EXPECT_EQ(GetKeyState(k.VirtualKey), 0);
  }
}

TEST(GetKeyState, OnePressSeenBySeveralReceiversTogglesOnce) {
  QWidget parent;
  QWidget child(&parent);
  // Qt passes an unhandled key event on from a child to its parent, so one press can be seen
  // repeatedly. Neither the second sighting nor the automatic repeat may flip the toggle again.
  Key(&child, QEvent::KeyPress, Qt::Key_CapsLock);
  Key(&parent, QEvent::KeyPress, Qt::Key_CapsLock);
  Key(&child, QEvent::KeyPress, Qt::Key_CapsLock, Qt::NoModifier, /*autoRepeat=*/true);
  Key(&child, QEvent::KeyRelease, Qt::Key_CapsLock);
  Key(&parent, QEvent::KeyRelease, Qt::Key_CapsLock);
  EXPECT_EQ(GetKeyState(VK_CAPITAL), 1);
  Tap(&child, Qt::Key_CapsLock);
  EXPECT_EQ(GetKeyState(VK_CAPITAL), 0);
}

TEST(GetKeyState, KeysAndButtonsMapToTheirVirtualCodes) {
  struct Case {
    int QtKey;
    Qt::KeyboardModifiers Modifiers;
    int VirtualKey;
  };
  // The keypad modifier decides between '7' and VK_NUMPAD0 + 7 for the same Qt key. Function keys
  // count up from VK_F1, so F5 is four further on.
  const Case cases[] = {
      {Qt::Key_A, Qt::NoModifier, 'A'},
      {Qt::Key_7, Qt::NoModifier, '7'},
      {Qt::Key_7, Qt::KeypadModifier, VK_NUMPAD0 + 7},
      {Qt::Key_F5, Qt::NoModifier, VK_F1 + 4},
      {Qt::Key_Shift, Qt::ShiftModifier, VK_SHIFT},
      {Qt::Key_Enter, Qt::KeypadModifier, VK_RETURN},
      {Qt::Key_Escape, Qt::NoModifier, VK_ESCAPE},
  };
  QObject target;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.VirtualKey);
    Key(&target, QEvent::KeyPress, c.QtKey, c.Modifiers);
    EXPECT_TRUE(Down(c.VirtualKey));
    // The release carries the same modifiers as the press, so that it maps to the same virtual
    // code.
    Key(&target, QEvent::KeyRelease, c.QtKey, c.Modifiers);
    EXPECT_FALSE(Down(c.VirtualKey));
  }

  QWidget widget;
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::RightButton,
                    Qt::RightButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&widget, &press);
  EXPECT_TRUE(Down(VK_RBUTTON));
  EXPECT_FALSE(Down(VK_LBUTTON));
  // The buttons still held are given apart from the one that changed; after the release there are
  // none.
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::RightButton,
                      Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&widget, &release);
  EXPECT_FALSE(Down(VK_RBUTTON));

  // Codes without a key, including those outside one byte, read as up and not toggled.
  for (const int unknown : {0, -1, 0xFF, 0x100, 0x7FFFFFFF}) EXPECT_EQ(GetKeyState(unknown), 0);
}

TEST(GetKeyState, TheSourceCanBeReplacedAndRestored) {
  SetKeyStateSource([](int vk) { return static_cast<SHORT>(vk == VK_NUMLOCK ? 1 : 0); });
  EXPECT_TRUE(Toggled(VK_NUMLOCK));
  EXPECT_FALSE(Toggled(VK_CAPITAL));
  // An empty function brings the built-in state back; nullptr does the same further down.
  SetKeyStateSource({});
  EXPECT_FALSE(Toggled(VK_NUMLOCK));

  // Presses still count while the source is replaced.
  QObject target;
  SetKeyStateSource([](int) { return SHORT{0}; });
  // The replacement reports 0 for everything, so this tap becomes visible only after the built-in
  // state returns.
  Tap(&target, Qt::Key_ScrollLock);
  SetKeyStateSource(nullptr);
  EXPECT_TRUE(Toggled(VK_SCROLL));
  Tap(&target, Qt::Key_ScrollLock);
  EXPECT_FALSE(Toggled(VK_SCROLL));
}

}  // namespace
}  // namespace glimra
