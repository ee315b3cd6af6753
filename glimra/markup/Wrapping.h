#pragma once

#include <cstdint>

namespace glimra {

// Coordinates come from callers and from the markup; the renderer's sums and
// differences of them wrap as 32-bit device arithmetic does instead of
// overflowing.
constexpr std::int32_t WrapAdd(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

constexpr std::int32_t WrapSub(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

}  // namespace glimra
