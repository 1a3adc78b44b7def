/*
 * Turns colours into bytes, hex text into colours, and blends and compares them. FromHex reads
 * pairs of digits into bytes and leaves the scaling to FromBytes, while Color32::FromColor goes
 * the other way through ToByte.
 */
#include "engine/math/Color.h"

#include "engine/math/Color32.h"
#include "engine/math/Mathf.h"

#include <cmath>

namespace engine {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Clamped first, so sums beyond 1 cannot wrap round in the byte; 0.5 gives 127.5, which rounds to
// 128.
std::uint8_t ToByte(float component) {
  return static_cast<std::uint8_t>(std::lround(Mathf::Clamp01(component) * 255.0f));
}

}  // namespace

Color Color::Lerp(const Color& from, const Color& to, float t) {
  t = Mathf::Clamp01(t);
  return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
          from.a + (to.a - from.a) * t};
}

std::optional<Color> Color::FromHex(std::string_view text) {
  if (text.empty() || text.front() != '#') return std::nullopt;
  text.remove_prefix(1);
  if (text.size() != 6 && text.size() != 8) return std::nullopt;
  // Alpha starts at 255, so the six-digit form is opaque.
  std::uint8_t bytes[4] = {0, 0, 0, 255};
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = HexDigit(text[i]);
    const int low = HexDigit(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // In "#FF8000", i = 2 reads '8' and '0': 8 * 16 + 0 = 128 goes to bytes[1], the green.
    bytes[i / 2] = static_cast<std::uint8_t>(high * 16 + low);
  }
  return FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
}

// Each component must be within the tolerance by itself; differences are not added up.
bool Color::ApproxEqual(const Color& x, const Color& y, float tolerance) {
  return std::fabs(x.r - y.r) <= tolerance && std::fabs(x.g - y.g) <= tolerance &&
         std::fabs(x.b - y.b) <= tolerance && std::fabs(x.a - y.a) <= tolerance;
}

std::ostream& operator<<(std::ostream& out, const Color& c) {
  return out << fmt::format("RGBA({}, {}, {}, {})", c.r, c.g, c.b, c.a);
}

Color32 Color32::FromColor(const Color& c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

}  // namespace engine
