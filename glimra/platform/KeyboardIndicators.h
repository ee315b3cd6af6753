#pragma once

#include <optional>

namespace glimra {

// Whether the keyboard's NumLock, CapsLock or ScrollLock light is on, as the
// windowing system reports it; nothing where it cannot tell (no X11
// connection, a key without an indicator, or any other key).
std::optional<bool> LockIndicatorState(int nVirtKey);

}  // namespace glimra
