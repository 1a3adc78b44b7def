#include "engine/physics/internal/CollisionFilter.h"

#include "engine/physics/internal/PhysicsInternals.h"

namespace engine {

CollisionFilter::CollisionFilter() {
  for (auto& row : matrix_) row = 0xFFFFFFFFu;
  for (int layer : {Layers::Default, Layers::IgnoreRaycast, Layers::Road, Layers::CarTrigger}) {
    matrix_[Layers::CarTrigger] &= ~(1u << layer);
    matrix_[layer] &= ~(1u << Layers::CarTrigger);
  }
}

void CollisionFilter::SetIgnore(int layerA, int layerB, bool ignore) {
  auto set = [&](int row, int column) {
    if (ignore) matrix_[row] &= ~(1u << column);
    else matrix_[row] |= 1u << column;
  };
  set(layerA, layerB);
  set(layerB, layerA);
  changed_ = true;
}

bool CollisionFilter::LayersMeet(std::uint32_t bitsA, std::uint32_t bitsB) const {
  for (std::uint32_t bits = bitsA; bits != 0; bits &= bits - 1)
    if (matrix_[__builtin_ctz(bits)] & bitsB) return true;
  return false;
}

bool CollisionFilter::Interacts(const btCollisionObject* a, const btCollisionObject* b) const {
  const SimObject* sa = Sim(a);
  const SimObject* sb = Sim(b);
  if (!sa || !sb) return true;
  if (sa->body && sa->body == sb->body) return false;  // parts of one body never touch
  if (!sa->body && !sb->body) return false;            // two static colliders: nothing to report
  // Solid parts that the simulation moves on neither side (static, or riding a kinematic body) push
  // nothing into each other and have no collision to report; triggers still sense them.
  const auto driven = [](const SimObject* s) { return s->body && !s->body->kinematic; };
  if (!sa->trigger && !sb->trigger && !driven(sa) && !driven(sb)) return false;
  return LayersMeet(sa->layerBits, sb->layerBits);
}

}  // namespace engine
