/*
 * A plain value of four floats with arithmetic, named constants and conversions from bytes and hex
 * text. The operators work on each component, alpha included, and nothing here clamps the results,
 * so they may leave [0, 1] until a conversion to Color32 brings them back.
 */
#pragma once
// A linear RGBA colour with components in [0, 1].
#include <fmt/format.h>
#include <fmt/ostream.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string_view>

namespace engine {

struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  // Opaque by default, so Color() equals black and not clear.
  float a = 1.0f;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

  // Only declared here, since the class is still incomplete; the constexpr definitions follow it.
  static const Color red;
  static const Color green;
  static const Color blue;
  static const Color white;
  static const Color black;
  static const Color yellow;
  static const Color cyan;
  static const Color magenta;
  static const Color gray;
  static const Color grey;
  static const Color clear;

  // Exact comparison; computed colours are better compared with ApproxEqual.
  constexpr bool operator==(const Color&) const = default;
  // Alpha is added too: red + blue has alpha 2.
  constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  constexpr Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
  constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }

  static Color Lerp(const Color& from, const Color& to, float t);
  static constexpr Color FromBytes(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
  // "#RRGGBB" or "#RRGGBBAA", hex digits in either case; nothing for any other text.
  static std::optional<Color> FromHex(std::string_view text);
  static bool ApproxEqual(const Color& x, const Color& y, float tolerance = 1e-5f);
};

// Inline, so many source files can include these definitions.
inline constexpr Color Color::red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::blue{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::black{0.0f, 0.0f, 0.0f, 1.0f};
// Not pure (1, 1, 0): green is 235/255 and blue 4/255, the colour of "#FFEB04".
inline constexpr Color Color::yellow{1.0f, 0.92156863f, 0.015686275f, 1.0f};
inline constexpr Color Color::cyan{0.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::magenta{1.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::clear{0.0f, 0.0f, 0.0f, 0.0f};

std::ostream& operator<<(std::ostream& out, const Color& c);

}  // namespace engine

// Lets fmt, and so the Log functions, print a Color through operator<<.
template <>
struct fmt::formatter<engine::Color> : fmt::ostream_formatter {};
