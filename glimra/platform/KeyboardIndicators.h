#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace glimra {

// Whether the keyboard's NumLock, CapsLock or ScrollLock light is on, as the
// windowing system reports it; nothing where it cannot tell (no X11
// connection, a key without an indicator, or any other key).
std::optional<bool> LockIndicatorState(int nVirtKey);

// Whether a change of the lights arrives as an event here (an X11 server
// with XKB, asked on the GUI thread, which starts following them); where it
// does, the observers hear of every change. Elsewhere the lights can only be
// looked at.
bool FollowsLockIndicators();
// Tests pin the answer of FollowsLockIndicators; nullopt asks the windowing
// system again.
void SetLockIndicatorsFollowed(std::optional<bool> Followed);

// Called on the GUI thread, from the event loop, after the lights changed.
using TLockIndicatorObserver = std::function<void()>;
std::uint64_t AddLockIndicatorObserver(TLockIndicatorObserver Observer);
void RemoveLockIndicatorObserver(std::uint64_t Id);
// Tells the observers, from the event loop, that the lights changed; the
// X11 watch calls it for each indicator event.
void NotifyLockIndicators();

}  // namespace glimra
