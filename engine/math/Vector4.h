/*
 * A plain value type with indexed access, exact comparison and text output; a default-constructed
 * one is all zeros.
 */
#pragma once
// Four floats: a matrix row or column, or a point in homogeneous coordinates.
#include <fmt/format.h>
#include <fmt/ostream.h>

#include <ostream>

namespace engine {

struct Vector4 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;

  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  // Indices 0 to 2 pick x, y and z; whatever else is passed, negative values included, falls
  // through to w.
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
  constexpr bool operator==(const Vector4&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Vector4& v) {
  return out << fmt::format("({}, {}, {}, {})", v.x, v.y, v.z, v.w);
}

}  // namespace engine

// Lets fmt print the type through the stream operator above.
template <>
struct fmt::formatter<engine::Vector4> : fmt::ostream_formatter {};
