#pragma once

#include <cstdint>
#include <functional>

#include "glimra/glimra_export.h"

class QKeyEvent;

namespace glimra {

using SHORT = std::int16_t;

// Virtual-key codes. Letters and digits are their own upper-case ASCII codes.
inline constexpr int VK_LBUTTON = 0x01;
inline constexpr int VK_RBUTTON = 0x02;
inline constexpr int VK_MBUTTON = 0x04;
inline constexpr int VK_BACK = 0x08;
inline constexpr int VK_TAB = 0x09;
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;
inline constexpr int VK_MENU = 0x12;
inline constexpr int VK_PAUSE = 0x13;
inline constexpr int VK_CAPITAL = 0x14;
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_SPACE = 0x20;
inline constexpr int VK_PRIOR = 0x21;
inline constexpr int VK_NEXT = 0x22;
inline constexpr int VK_END = 0x23;
inline constexpr int VK_HOME = 0x24;
inline constexpr int VK_LEFT = 0x25;
inline constexpr int VK_UP = 0x26;
inline constexpr int VK_RIGHT = 0x27;
inline constexpr int VK_DOWN = 0x28;
inline constexpr int VK_SNAPSHOT = 0x2C;
inline constexpr int VK_INSERT = 0x2D;
inline constexpr int VK_DELETE = 0x2E;
inline constexpr int VK_LWIN = 0x5B;
inline constexpr int VK_NUMPAD0 = 0x60;
inline constexpr int VK_MULTIPLY = 0x6A;
inline constexpr int VK_ADD = 0x6B;
inline constexpr int VK_SUBTRACT = 0x6D;
inline constexpr int VK_DECIMAL = 0x6E;
inline constexpr int VK_DIVIDE = 0x6F;
inline constexpr int VK_F1 = 0x70;
inline constexpr int VK_NUMLOCK = 0x90;
inline constexpr int VK_SCROLL = 0x91;

// The keyboard as the application has seen it through its input events: the
// high-order bit (the value is negative) while the key is held down, the
// low-order bit when the key is toggled on. Every key toggles on each press;
// for NumLock, CapsLock and ScrollLock the toggle is read from the keyboard's
// indicators where the windowing system tells them (X11), and otherwise
// follows the presses seen since the application started, all off at first.
// Unknown codes give 0.
GLIMRA_EXPORT SHORT GetKeyState(int nVirtKey);

// The virtual-key code of a Qt key event, or 0 for keys without one here.
GLIMRA_EXPORT int VirtualKeyOf(const QKeyEvent& event);

// Replaces GetKeyState's answers, for tests; an empty function restores the
// keyboard.
using TKeyStateSource = std::function<SHORT(int nVirtKey)>;
GLIMRA_EXPORT void SetKeyStateSource(TKeyStateSource source);

}  // namespace glimra
