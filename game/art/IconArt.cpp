/*
 * Draws a square picture from a JSON list of shapes. BuildIcon checks the size and the list, then
 * takes the shapes in order, reading a colour and one kind of geometry for each and painting it at
 * once, so a later shape lands on top. Coordinates are fractions of the side, scaled to pixels
 * just before drawing. The first bad entry ends the build with nullopt, and the reason gives that
 * shape's index.
 */
#include "game/art/IconArt.h"

#include <algorithm>
#include <array>

namespace game::art {
using namespace engine;

namespace {
// Adding 0.5 before the cast rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128. Clamping
// first keeps 1.2 at 255.
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// `out` needs room for `count` floats and may be partly filled when this fails, so use it after
// true alone.
bool ReadNumbers(const nlohmann::json& value, std::size_t count, float* out) {
  if (!value.is_array() || value.size() != count) return false;
  for (std::size_t i = 0; i < count; ++i) {
    if (!value[i].is_number()) return false;
    out[i] = value[i].get<float>();
  }
  return true;
}

bool ReadShapeColor(const nlohmann::json& shape, Color32& color) {
  const auto found = shape.find("color");
  if (found == shape.end() || !found->is_array() || (found->size() != 3 && found->size() != 4)) return false;
  // Alpha starts at 1, so three numbers make an opaque colour and a fourth replaces it.
  float c[4] = {0, 0, 0, 1};
  if (!ReadNumbers(*found, found->size(), c)) return false;
  color = Color32{Byte(c[0]), Byte(c[1]), Byte(c[2]), Byte(c[3])};
  return true;
}
}  // namespace

std::optional<Picture> BuildIcon(const nlohmann::json& d, std::string& error) {
  if (!d.is_object()) return error = "not an object", std::nullopt;
  const int size = d.value("size", 0);
  // A missing size reads as 0 and is refused here.
  if (size < 8 || size > 512) return error = "\"size\" is from 8 to 512 pixels", std::nullopt;
  const auto shapes = d.find("shapes");
  if (shapes == d.end() || !shapes->is_array() || shapes->empty()) return error = "no \"shapes\" list", std::nullopt;
  Picture image(size, size);
  const float s = static_cast<float>(size);
  auto at = [s](float x, float y) { return Vector2(x * s, y * s); };
  for (std::size_t i = 0; i < shapes->size(); ++i) {
    const nlohmann::json& shape = (*shapes)[i];
    const std::string which = "shape " + std::to_string(i) + ": ";
    Color32 color;
    if (!shape.is_object() || !ReadShapeColor(shape, color)) return error = which + "no \"color\" of three or four numbers", std::nullopt;
    float v[6];
    // The first key found in this order decides: a shape with both "circle" and "rect" is drawn as
    // a circle.
    if (shape.contains("circle")) {
      if (!ReadNumbers(shape["circle"], 3, v)) return error = which + "\"circle\" is centre x, y and radius", std::nullopt;
      image.FillCircle(at(v[0], v[1]), v[2] * s, color);
    } else if (shape.contains("triangle")) {
      if (!ReadNumbers(shape["triangle"], 6, v)) return error = which + "\"triangle\" is three x, y pairs", std::nullopt;
      image.FillTriangle(at(v[0], v[1]), at(v[2], v[3]), at(v[4], v[5]), color);
    } else if (shape.contains("line")) {
      if (!ReadNumbers(shape["line"], 5, v)) return error = which + "\"line\" is from x, y, to x, y and thickness", std::nullopt;
      image.DrawLine(at(v[0], v[1]), at(v[2], v[3]), v[4] * s, color);
    } else if (shape.contains("rect")) {
      if (!ReadNumbers(shape["rect"], 4, v)) return error = which + "\"rect\" is left, top, width and height", std::nullopt;
      // Corners run round from the top left, so the two triangles share the diagonal a to c and
      // fill the rectangle.
      const Vector2 a = at(v[0], v[1]), b = at(v[0] + v[2], v[1]), c = at(v[0] + v[2], v[1] + v[3]), e = at(v[0], v[1] + v[3]);
      image.FillTriangle(a, b, c, color);
      image.FillTriangle(a, c, e, color);
    } else if (shape.contains("roundrect")) {
      if (!ReadNumbers(shape["roundrect"], 5, v)) return error = which + "\"roundrect\" is left, top, width, height and corner radius", std::nullopt;
      // The radius stops at half the shorter side: 0.8 by 0.2 asking for 0.25 gets 0.1.
      const float r = std::clamp(v[4], 0.0f, std::min(v[2], v[3]) * 0.5f);
      // Two crossed bands and a disc in each corner; opaque colours keep the overlaps invisible.
      auto rect = [&](float x, float y, float w, float h) {
        const Vector2 a = at(x, y), b = at(x + w, y), c = at(x + w, y + h), e = at(x, y + h);
        image.FillTriangle(a, b, c, color);
        image.FillTriangle(a, c, e, color);
      };
      // For [0, 0, 1, 1, 0.25] the bands are 0.5 by 1 and 1 by 0.5, and the discs sit at 0.25 and
      // 0.75.
      rect(v[0] + r, v[1], v[2] - 2 * r, v[3]);
      rect(v[0], v[1] + r, v[2], v[3] - 2 * r);
      for (const float cx : {v[0] + r, v[0] + v[2] - r})
        for (const float cy : {v[1] + r, v[1] + v[3] - r}) image.FillCircle(at(cx, cy), r * s, color);
    } else {
      return error = which + "a circle, triangle, line, rect or roundrect", std::nullopt;
    }
  }
  return image;
}

}  // namespace game::art
