/*
 * Measures the CPU time and heap that a piece of work costs, and aborts when a long input exceeds
 * the bounds. CountHeap installs hooks that keep two process-wide counters; Measure resets the
 * peak, runs the work and takes the difference. Repeated builds texts of a chosen size, and
 * CheckLinear judges the costs of two sizes.
 */
#include "fuzz/LinearCost.h"

#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLIMRA_FUZZ_HEAP_HOOKS 1
#include <sanitizer/allocator_interface.h>
#endif
#endif

namespace glimra::fuzz {

namespace {

std::atomic<std::size_t> held{0};
std::atomic<std::size_t> peak{0};

#ifdef GLIMRA_FUZZ_HEAP_HOOKS
void OnMalloc(const volatile void*, std::size_t size) {
  const std::size_t now = held.fetch_add(size, std::memory_order_relaxed) + size;
  std::size_t top = peak.load(std::memory_order_relaxed);
  // A failed exchange loads the current peak into top, so the loop ends once now is stored or
  // another thread has stored at least as much.
  while (now > top && !peak.compare_exchange_weak(top, now, std::memory_order_relaxed)) {
  }
}

void OnFree(const volatile void* ptr) {
  // What was allocated before counting began is not subtracted twice: the
  // count never goes below zero.
  const std::size_t size = __sanitizer_get_allocated_size(const_cast<const void*>(ptr));
  std::size_t now = held.load(std::memory_order_relaxed);
  // With 100 bytes held, freeing a block of 300 gives 0 instead of wrapping round.
  while (!held.compare_exchange_weak(now, now > size ? now - size : 0, std::memory_order_relaxed)) {
  }
}
#endif

// Time spent waiting is not counted, nor is work handed to other threads.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

[[noreturn]] void Broken(const char* what, std::size_t size, const TCost& small, const TCost& big) {
  std::fprintf(stderr,
               "fuzz: a long input %s\n"
               "  %zu bytes: %.3f s of CPU (%.2f us a byte), %zu bytes of heap at most "
               "(%.1f a byte)\n"
               "  %zu bytes: %.3f s of CPU, %zu bytes of heap at most\n"
               "  bounds: %.1f us a byte + %.1f s; %zu bytes a byte + %zu MiB; at most %.0f "
               "times as long for four times the input\n",
               what, size, big.Seconds, big.Seconds * 1e6 / static_cast<double>(size),
               big.PeakBytes, static_cast<double>(big.PeakBytes) / static_cast<double>(size),
               size / 4, small.Seconds, small.PeakBytes, kSecondsPerByte * 1e6, kSlackSeconds,
               kBytesPerByte, kSlackBytes >> 20, kMaxRatioForFourTimes);
  std::abort();
}

}  // namespace

void CountHeap() {
#ifdef GLIMRA_FUZZ_HEAP_HOOKS
  __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
#endif
}

TCost Measure(const std::function<void()>& Work) {
  const std::size_t before = held.load();
  // The peak restarts at what is held now: 1000 bytes held and a peak of 5000 cost 4000. The
  // counters are shared, so measurements must not nest or overlap.
  peak.store(before);
  const double start = ThreadSeconds();
  Work();
  TCost cost;
  cost.Seconds = ThreadSeconds() - start;
  const std::size_t top = peak.load();
  cost.PeakBytes = top > before ? top - before : 0;
  return cost;
}

std::string Repeated(std::string_view Piece, std::size_t Size) {
  std::string out;
  std::string_view body = Piece;
  if (const std::size_t split = Piece.find("$R"); split != std::string_view::npos) {
    out.assign(Piece.substr(0, split));
    body = Piece.substr(split + 2);
  }
  // With nothing to repeat, the loop below could never reach Size.
  if (body.empty()) {
    out.resize(std::min(out.size(), Size));
    return out;
  }
  out.reserve(Size + body.size() + 16);
  // For "a$Rb$N" and 6 bytes, out grows to "ab0", "ab0b1" and "ab0b1b2", and the last resize
  // leaves "ab0b1b". The cut counts bytes, so it can split a multi-byte character.
  for (std::size_t copy = 0; out.size() < Size; ++copy) {
    const std::string number = std::to_string(copy);
    std::size_t at = 0;
    for (std::size_t hit = body.find("$N"); hit != std::string_view::npos;
         hit = body.find("$N", at)) {
      out.append(body.substr(at, hit - at)).append(number);
      at = hit + 2;
    }
    out.append(body.substr(at));
  }
  out.resize(Size);
  return out;
}

void CheckLinear(std::size_t Size, const TCost& Small, const TCost& Big) {
  const double bytes = static_cast<double>(Size);
  if (Big.Seconds > kSlackSeconds + kSecondsPerByte * bytes)
    Broken("takes too long", Size, Small, Big);
  // Four times the input takes linear work about 4 times as long and quadratic work about 16, so
  // the limit of 8 lies between. After 0.04 s for Small, 0.4 s for Big fails, being over 0.32.
  if (Big.Seconds > kRatioFloorSeconds && Big.Seconds > kMaxRatioForFourTimes * Small.Seconds)
    Broken("takes time that grows faster than its length", Size, Small, Big);
  if (Big.PeakBytes > kSlackBytes + kBytesPerByte * Size)
    Broken("takes too much memory", Size, Small, Big);
}

}  // namespace glimra::fuzz
