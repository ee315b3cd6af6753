/*
 * Finds a character in a view by remembering, for each slot, where the last scan began and what it
 * hit, so a query starting between the two needs no new scan.
 */
#include "glimra/markup/MarkupScan.h"

#include <cstring>
#include <functional>

namespace glimra {

std::size_t TMarkupScan::Slot(char C) {
  switch (C) {
    case '<':
      return 0;
    case ' ':
      return 1;
    default:
      return 2;
  }
}

std::size_t TMarkupScan::Find(std::string_view View, char C) {
  const char* begin = buffer_.data();
  const char* end = begin + buffer_.size();
  const char* first = View.data();
  const char* last = first + View.size();
  // Pointers into unrelated objects are compared with std::less, which gives
  // a total order where the built-in operators would not.
  const std::less<const char*> before;
  const bool inside =
      !buffer_.empty() && !before(first, begin) && !before(end, last) && !View.empty();
  if (!inside) return View.find(C);

  TEntry& entry = entries_[Slot(C)];
  // In "ab cd", a search for ' ' from offset 0 stores offset 2; from offset 1 it answers 1
  // unscanned, and from offset 3 it scans again.
  if (entry.From == nullptr || before(first, entry.From) || before(entry.At, first)) {
    const void* hit = std::memchr(first, C, static_cast<std::size_t>(end - first));
    entry.From = first;
    entry.At = hit != nullptr ? static_cast<const char*>(hit) : end;
  }
  // The scan ran to the buffer's end, so the hit may lie past this view.
  if (!before(entry.At, last)) return std::string_view::npos;
  return static_cast<std::size_t>(entry.At - first);
}

}  // namespace glimra
