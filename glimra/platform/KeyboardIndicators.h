#pragma once

#include <optional>

#include "glimra/glimra_export.h"

namespace glimra {

// Whether the keyboard's NumLock, CapsLock or ScrollLock light is on, as the
// windowing system reports it; nothing where it cannot tell (no X11
// connection, a key without an indicator, or any other key).
GLIMRA_EXPORT std::optional<bool> LockIndicatorState(int nVirtKey);

}  // namespace glimra
