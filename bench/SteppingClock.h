#pragma once

#include <cstdint>

#include "glimra/platform/DateTime.h"

namespace glimra {

// A clock that moves by a fixed step at each reading, so that every tick (or
// every tenth, at 100 ms) shows a new time.
class TSteppingClock {
 public:
  explicit TSteppingClock(std::int32_t StepMs) : FStepMs(StepMs) {
    SetLocalTimeSource([this] { return Read(); });
  }
  ~TSteppingClock() { SetLocalTimeSource({}); }
  TSteppingClock(const TSteppingClock&) = delete;
  TSteppingClock& operator=(const TSteppingClock&) = delete;

 private:
  SYSTEMTIME Read() {
    FNowMs += FStepMs;
    const std::int64_t seconds = FNowMs / 1000;
    SYSTEMTIME t;
    t.wYear = 2001;
    t.wMonth = 3;
    t.wDay = 7;
    t.wHour = static_cast<WORD>(seconds / 3600 % 24);
    t.wMinute = static_cast<WORD>(seconds / 60 % 60);
    t.wSecond = static_cast<WORD>(seconds % 60);
    t.wMilliseconds = static_cast<WORD>(FNowMs % 1000);
    return t;
  }

  std::int32_t FStepMs;
  std::int64_t FNowMs = 0;
};

}  // namespace glimra
