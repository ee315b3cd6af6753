#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "glimra/glimra_export.h"

namespace glimra {

// Finds the next '<', ' ' or '>' in views that move forward through one
// buffer. Each character keeps the last answer together with the stretch it
// covers, so a sequence of forward-moving queries scans every byte of the
// buffer about once per character instead of once per query. Views outside
// the buffer are searched plainly.
class GLIMRA_EXPORT TMarkupScan {
 public:
  TMarkupScan() = default;
  explicit TMarkupScan(std::string_view Buffer) : buffer_(Buffer) {}

  // Offset of the first C in View, or npos. C must be '<', ' ' or '>'.
  std::size_t Find(std::string_view View, char C);

 private:
  struct TEntry {
    const char* From = nullptr;  // no C in [From, At)
    const char* At = nullptr;    // the C found there, or the buffer's end
  };

  static std::size_t Slot(char C);

  std::string_view buffer_;
  std::array<TEntry, 3> entries_{};
};

}  // namespace glimra
