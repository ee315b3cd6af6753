#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "glimra/glimra_export.h"

namespace glimra {

// Whether the keyboard's NumLock, CapsLock or ScrollLock light is on, as the
// windowing system reports it; nothing where it cannot tell (no X11
// connection, a key without an indicator, or any other key).
GLIMRA_EXPORT std::optional<bool> LockIndicatorState(int nVirtKey);

// Whether a change of the lights arrives as an event here (an X11 server
// with XKB, asked on the GUI thread, which starts following them); where it
// does, the observers hear of every change. Elsewhere the lights can only be
// looked at.
GLIMRA_EXPORT bool FollowsLockIndicators();
// Tests pin the answer of FollowsLockIndicators; nullopt asks the windowing
// system again.
GLIMRA_EXPORT void SetLockIndicatorsFollowed(std::optional<bool> Followed);

// Called on the GUI thread, from the event loop, after the lights changed.
using TLockIndicatorObserver = std::function<void()>;
GLIMRA_EXPORT std::uint64_t AddLockIndicatorObserver(TLockIndicatorObserver Observer);
GLIMRA_EXPORT void RemoveLockIndicatorObserver(std::uint64_t Id);
// Tells the observers, from the event loop, that the lights changed; the
// X11 watch calls it for each indicator event.
GLIMRA_EXPORT void NotifyLockIndicators();

}  // namespace glimra
