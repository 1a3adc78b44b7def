/*
 * Stores pixels as one flat byte array, four bytes each, and draws shapes into it. FillTriangle
 * and FillCircle clip their bounding box to the picture, test each pixel's centre and hand the
 * hits to BlendPixel; DrawLine is built from those two. Coverage is all or nothing, so edges are
 * not smoothed.
 */
#include "engine/image/Picture.h"

#include <algorithm>
#include <cmath>

namespace engine {

Picture::Picture(int width, int height, Color32 fill) : width_(std::max(width, 0)), height_(std::max(height, 0)) {
  pixels_.resize(static_cast<size_t>(width_) * height_ * 4);
  for (size_t i = 0; i < pixels_.size(); i += 4) {
    pixels_[i] = fill.r;
    pixels_[i + 1] = fill.g;
    pixels_[i + 2] = fill.b;
    pixels_[i + 3] = fill.a;
  }
}

Color32 Picture::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color32{0, 0, 0, 0};
  const std::uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  return Color32{p[0], p[1], p[2], p[3]};
}

void Picture::SetPixel(int x, int y, Color32 color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  std::uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  p[0] = color.r;
  p[1] = color.g;
  p[2] = color.b;
  p[3] = color.a;
}

void Picture::BlendPixel(int x, int y, Color32 color) {
  // An opaque colour replaces the pixel outright, and SetPixel does its own bounds check. Past the
  // next line alpha is 1 to 254, so the division by oa below never meets zero.
  if (color.a == 255) return SetPixel(x, y, color);
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || color.a == 0) return;
  std::uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  // "Over" compositing with straight (not premultiplied) alpha.
  float sa = color.a / 255.0f, da = p[3] / 255.0f;
  // Over an opaque pixel oa is 1: white at alpha 128 over black gives 128. Over a fully
  // transparent pixel da is 0 and oa equals sa, so the new colour is kept undimmed, with its own
  // alpha.
  float oa = sa + da * (1.0f - sa);
  auto channel = [&](std::uint8_t s, std::uint8_t d) {
    float v = (s * sa + d * da * (1.0f - sa)) / oa;
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f)));
  };
  p[0] = channel(color.r, p[0]);
  p[1] = channel(color.g, p[1]);
  p[2] = channel(color.b, p[2]);
  p[3] = static_cast<std::uint8_t>(std::lround(oa * 255.0f));
}

void Picture::FillTriangle(const Vector2& a, const Vector2& b, const Vector2& c, Color32 color) {
  auto edge = [](const Vector2& p, const Vector2& q, float x, float y) {
    return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x);
  };
  // Twice the signed area; its sign tells which way round the corners run. Corners in a line give
  // zero and draw nothing.
  float area = edge(a, b, c.x, c.y);
  if (area == 0.0f || !std::isfinite(area)) return;
  int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
  int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
  int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
  int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      float px = x + 0.5f, py = y + 0.5f;
      float w0 = edge(b, c, px, py), w1 = edge(c, a, px, py), w2 = edge(a, b, px, py);
      // Each w is positive on one side of its edge, and the side flips with the winding, so either
      // corner order fills. For (0,0), (2,0), (0,2) the area is 4: pixel (0,0) gives 2, 1, 1 and
      // is inside, pixel (1,1) gives w0 = -2 and is not.
      bool inside = area > 0 ? (w0 >= 0 && w1 >= 0 && w2 >= 0) : (w0 <= 0 && w1 <= 0 && w2 <= 0);
      if (inside) BlendPixel(x, y, color);
    }
  }
}

void Picture::FillCircle(const Vector2& centre, float radius, Color32 color) {
  // Written as a negation so that a NaN radius is turned away along with zero and negative ones.
  if (!(radius > 0.0f)) return;
  int x0 = std::max(0, static_cast<int>(std::floor(centre.x - radius)));
  int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(centre.x + radius)));
  int y0 = std::max(0, static_cast<int>(std::floor(centre.y - radius)));
  int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(centre.y + radius)));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      float dx = x + 0.5f - centre.x, dy = y + 0.5f - centre.y;
      if (dx * dx + dy * dy <= radius * radius) BlendPixel(x, y, color);
    }
  }
}

void Picture::DrawLine(const Vector2& from, const Vector2& to, float thickness, Color32 color) {
  Vector2 along = to - from;
  float length = along.magnitude();
  float half = std::max(thickness, 1.0f) * 0.5f;
  // With both ends at one point there is no direction to divide out, so the body is skipped; a
  // half width of 1 or more still leaves a disc there.
  if (length > 0.0f) {
    Vector2 side = Vector2::Perpendicular(along / length) * half;
    FillTriangle(from + side, to + side, to - side, color);
    FillTriangle(from + side, to - side, from - side, color);
  }
  // Round ends, so joined lines have no gaps at their corners.
  if (half >= 1.0f) {
    FillCircle(from, half, color);
    FillCircle(to, half, color);
  }
}

}  // namespace engine
