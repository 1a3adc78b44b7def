#pragma once
// What a tween works on, by which tweens are completed, killed and asked about: the component it changes
// (a Transform, an image, a canvas group, an audio source) or any other address given to SetTarget. A
// scene target is tracked: once it is freed, its tweens end silently.
#include "engine/core/Ref.h"

#include <cstddef>
#include <memory>

namespace engine {

struct TweenTarget {
  const void* key = nullptr;
  std::weak_ptr<const void> life;
  bool tracked = false;

  TweenTarget() = default;
  TweenTarget(std::nullptr_t) {}
  TweenTarget(const Trackable* target) : key(target) {
    if (target) {
      life = target->LifeToken();
      tracked = true;
    }
  }
  TweenTarget(const void* address) : key(address) {}

  bool empty() const { return key == nullptr; }
  // False once a tracked target is freed.
  bool alive() const { return !tracked || !life.expired(); }
};

}  // namespace engine
