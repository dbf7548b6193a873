// Small types that the family's interfaces share.
#pragma once

#include <cstdint>

namespace tolmicore::utility {

/// A packed 24-bit sample: two's complement, low byte first, no alignment.
struct int24_t {
  int24_t() = default;
  /// Keeps the low 24 bits of value.
  constexpr explicit int24_t(std::int32_t value)
      : bytes{static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
              static_cast<std::uint8_t>(value >> 16)} {}
  constexpr operator std::int32_t() const {
    return static_cast<std::int8_t>(bytes[2]) * 65536 + bytes[1] * 256 + bytes[0];
  }

  std::uint8_t bytes[3];
};
static_assert(sizeof(int24_t) == 3);

/// An empty base that forbids copying and assignment.
class noncopyable {
 public:
  noncopyable(const noncopyable&) = delete;
  noncopyable& operator=(const noncopyable&) = delete;

 protected:
  noncopyable() = default;
  ~noncopyable() = default;
};

}  // namespace tolmicore::utility
