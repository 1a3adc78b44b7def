/*
 * Paints a square, opaque picture from a short JSON description. BuildTexture checks the measures
 * first, then for each pixel picks one of two colours by the pattern and multiplies it by a shade.
 * The shade mixes a per-pixel hash with two scales of smooth noise, and all of it follows from the
 * seed, so the same description gives the same picture.
 */
#include "game/art/TextureArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace game::art {
using namespace engine;

namespace {
// A hash of a lattice point: the same on every machine, unlike a library's random source.
float Hash(int x, int y, std::uint32_t seed) {
  // Unsigned arithmetic wraps by definition, so large products and negative coordinates still give
  // one fixed result.
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  // The low 24 bits fit a float exactly; the result runs from 0 to 1, both included.
  return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

// Smooth noise over a lattice of `cells` per side, wrapping so the picture tiles.
float ValueNoise(float u, float v, int cells, std::uint32_t seed) {
  const float x = u * cells, y = v * cells;
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - x0, fy = y - y0;
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  // Wrapping the lattice makes the last cell blend back into the first: with 8 cells, point 8 is
  // point 0. Adding `cells` handles negative remainders.
  auto at = [&](int i, int j) { return Hash(((i % cells) + cells) % cells, ((j % cells) + cells) % cells, seed); };
  const float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
  return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

bool ReadColor(const nlohmann::json& d, const char* key, float out[3], std::string& error) {
  if (!d.contains(key) || !d[key].is_array() || d[key].size() != 3)
    return error = std::string("no colour \"") + key + "\" of three numbers", false;
  for (int i = 0; i < 3; ++i) {
    if (!d[key][i].is_number()) return error = std::string("no colour \"") + key + "\" of three numbers", false;
    out[i] = d[key][i].get<float>();
  }
  return true;
}

std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

std::optional<Picture> BuildTexture(const nlohmann::json& d, std::string& error) {
  if (!d.is_object()) return error = "not an object", std::nullopt;
  const int size = d.value("size", 0);
  // A power of two shares no bit with the number below it: 64 & 63 is 0, but 96 & 95 is 64.
  if (size < 4 || size > 1024 || (size & (size - 1)) != 0)
    return error = "\"size\" is a power of two from 4 to 1024", std::nullopt;
  const std::string kind = d.value("kind", std::string());
  const float grain = d.value("grain", 0.1f);
  const float patches = d.value("patches", 0.1f);
  const std::uint32_t seed = d.value("seed", 1u);
  float base[3], other[3] = {0, 0, 0};
  if (!ReadColor(d, "color", base, error)) return std::nullopt;
  if ((kind == "stripes" || kind == "checker" || kind == "planks") && !ReadColor(d, "other", other, error))
    return std::nullopt;
  const int count = d.value("count", 2);
  if (count < 1 || count > 64) return error = "\"count\" is from 1 to 64", std::nullopt;

  Picture image(size, size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
      float c[3] = {base[0], base[1], base[2]};
      if (kind == "stripes") {
        if (static_cast<int>(u * count) % 2 == 1) std::copy(other, other + 3, c);
      } else if (kind == "checker") {
        if ((static_cast<int>(u * count) + static_cast<int>(v * count)) % 2 == 1) std::copy(other, other + 3, c);
      } else if (kind == "planks") {
        // Each plank is cut into eighths and the first is the seam: at size 64 and count 2, rows 0
        // to 3 and 32 to 35 take the other colour.
        if (static_cast<int>(v * count * 8) % 8 == 0) std::copy(other, other + 3, c);
      } else if (kind != "noise") {
        return error = "\"kind\" is noise, stripes, checker or planks", std::nullopt;
      }
      const float fine = Hash(x, y, seed) - 0.5f;
      // The weights add up to 1, so `broad`, like `fine`, stays within -0.5 to 0.5. Separate seeds
      // keep the layers from repeating each other.
      const float broad = ValueNoise(u, v, 8, seed + 1) * 0.65f + ValueNoise(u, v, 16, seed + 2) * 0.35f - 0.5f;
      // With grain and patches both 0.1 the shade stays between 0.9 and 1.1.
      const float shade = 1.0f + fine * grain + broad * patches;
      image.SetPixel(x, y, Color32{Byte(c[0] * shade), Byte(c[1] * shade), Byte(c[2] * shade), 255});
    }
  }
  return image;
}

}  // namespace game::art
