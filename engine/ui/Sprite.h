#pragma once
// A picture an image shows: its name (what the renderer loads) and its size in pixels (what
// Image::SetNativeSize uses). The asset store that knows the files makes sprites with their sizes.
#include "engine/math/Vector2.h"

#include <string>

namespace engine {

struct Sprite {
  std::string name;
  Vector2 size;

  Sprite() = default;
  explicit Sprite(std::string name_, Vector2 size_ = Vector2::zero) : name(std::move(name_)), size(size_) {}
  bool empty() const { return name.empty(); }
  bool operator==(const Sprite&) const = default;
};

}  // namespace engine
