#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace glimra::fuzz {

// What one piece of work cost: the CPU time of the thread that ran it, and
// the most heap the process held beyond what it held when the work began.
struct TCost {
  double Seconds = 0;
  std::size_t PeakBytes = 0;
};

// The bounds a long input is held to. They are generous, for a busy machine
// of two cores under the address sanitizer; what they catch is cost that
// grows faster than the input, not a slow machine.
inline constexpr double kSecondsPerByte = 10e-6;  // beyond kSlackSeconds
inline constexpr double kSlackSeconds = 1.0;
inline constexpr std::size_t kBytesPerByte = 8;  // beyond the input itself
inline constexpr std::size_t kSlackBytes = 32u << 20;
// Four times the input may take at most this many times as long, once it
// takes longer than kRatioFloorSeconds at all.
inline constexpr double kMaxRatioForFourTimes = 8;
inline constexpr double kRatioFloorSeconds = 0.25;

// Starts counting the heap, through the address sanitizer's allocation
// hooks; without that sanitizer the peak reads 0. Call once, early.
void CountHeap();

TCost Measure(const std::function<void()>& Work);

// Piece repeated to Size bytes (the last copy cut short), each "$N" in it
// replaced by the copy's number, so that repeated names differ. What stands
// before a "$R" is written once, at the start, and only the rest repeated:
// "a$R" followed by an accent is one letter with all the accents on it.
std::string Repeated(std::string_view Piece, std::size_t Size);

// Ends the run with a message saying which bound Big (the cost of Size
// bytes) broke; Small is the cost of Size / 4 bytes of the same text.
void CheckLinear(std::size_t Size, const TCost& Small, const TCost& Big);

}  // namespace glimra::fuzz
