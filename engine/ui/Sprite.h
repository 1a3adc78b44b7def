#pragma once
// A picture an image shows: its name (what the renderer loads), its size in pixels (what
// Image::SetNativeSize uses) and, for a picture drawn stretched in nine parts (a rounded panel), the
// widths of its fixed edges in pixels. The asset store that knows the files makes sprites with their
// sizes.
#include "engine/math/Vector2.h"

#include <string>

namespace engine {

// The edges of a nine-part picture that keep their size: the corners stay as drawn, the edges stretch
// along themselves, the middle both ways.
struct SpriteBorder {
  float left = 0, bottom = 0, right = 0, top = 0;
  bool empty() const { return left <= 0 && bottom <= 0 && right <= 0 && top <= 0; }
  bool operator==(const SpriteBorder&) const = default;
};

struct Sprite {
  std::string name;
  Vector2 size;
  SpriteBorder border;

  Sprite() = default;
  explicit Sprite(std::string name_, Vector2 size_ = Vector2::zero, SpriteBorder border_ = {})
      : name(std::move(name_)), size(size_), border(border_) {}
  bool empty() const { return name.empty(); }
  bool operator==(const Sprite&) const = default;
};

}  // namespace engine
