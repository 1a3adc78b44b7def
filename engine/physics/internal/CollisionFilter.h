#pragma once
// Which simulation objects may meet: the collision matrix between layers, and the rules that parts of
// one body never touch and that solid parts neither of which the simulation moves (static, kinematic)
// have nothing to report. The broadphase's pair filter,
// the dispatcher, the riding-trigger pass and the contact phase all ask it.
#include "engine/physics/internal/InternalOnly.h"

#include "engine/physics/LayerMask.h"

#include <cstdint>

class btCollisionObject;

namespace engine {

class CollisionFilter {
 public:
  // Every pair collides except that "Car Trigger" volumes sense only car bodies.
  CollisionFilter();

  void SetIgnore(int layerA, int layerB, bool ignore);
  bool Ignored(int layerA, int layerB) const { return !((matrix_[layerA] >> layerB) & 1u); }
  // The layers a layer meets, as bits.
  std::uint32_t Senses(int layer) const { return matrix_[layer]; }
  bool LayersMeet(std::uint32_t bitsA, std::uint32_t bitsB) const;
  bool Interacts(const btCollisionObject* a, const btCollisionObject* b) const;

  // Set by a change of the matrix until the next sync takes it in.
  bool TakeChanged() {
    const bool was = changed_;
    changed_ = false;
    return was;
  }

 private:
  std::uint32_t matrix_[Layers::Count];
  bool changed_ = false;
};

}  // namespace engine
