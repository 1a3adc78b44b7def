#pragma once
// A colour as four bytes, the form of pixels and of colours written as hex text.
#include "engine/math/Color.h"

#include <cstdint>

namespace engine {

struct Color32 {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 255;

  constexpr bool operator==(const Color32&) const = default;

  // Components are clamped to [0, 1] and rounded to the nearest byte.
  static Color32 FromColor(const Color& c);
  constexpr Color ToColor() const { return Color::FromBytes(r, g, b, a); }
};

}  // namespace engine
