#pragma once
// A picture in memory: width x height RGBA pixels, row 0 at the top. Enough drawing for maps and
// diagrams made by the tools: filled triangles, discs and thick lines, blended over what is there.
#include "engine/math/Color32.h"
#include "engine/math/Vector2.h"

#include <cstdint>
#include <vector>

namespace engine {

class Picture {
 public:
  Picture() = default;
  // All pixels `fill` (transparent black by default). Sizes below 0 count as 0.
  Picture(int width, int height, Color32 fill = Color32{0, 0, 0, 0});

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }  // RGBA, row by row from the top
  Color32 GetPixel(int x, int y) const;
  // Outside the picture nothing happens.
  void SetPixel(int x, int y, Color32 color);
  // Blends color over the pixel by its alpha.
  void BlendPixel(int x, int y, Color32 color);

  // Shapes in pixel coordinates (x right, y down; a pixel's centre is at +0.5), blended over the picture.
  void FillTriangle(const Vector2& a, const Vector2& b, const Vector2& c, Color32 color);
  void FillCircle(const Vector2& centre, float radius, Color32 color);
  void DrawLine(const Vector2& from, const Vector2& to, float thickness, Color32 color);

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace engine
