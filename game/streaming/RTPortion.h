#pragma once
// One portion of a streamed road, the one RTPortion of its scene (named the track's ID + "_" + ID). It
// names its neighbours in the chain, by variant where the road has variants, registers with the
// streaming manager when its scene has loaded, and tells it when the player's car enters one of its
// volumes (the trigger colliders on its object or its children).
#include "engine/core/Component.h"

#include <string>
#include <vector>

namespace game {

class RTPortion : public engine::Component {
 public:
  struct Variants {
    std::string variantName;
    std::string portionID;
  };

  std::string ID;
  std::string stdPrevPortionID;
  std::vector<Variants> variantsPrevPortionID;
  std::string stdNextPortionID;
  std::vector<Variants> variantsNextPortionID;

  // The first active variant (in the manager's order of priority) that names a neighbour wins;
  // otherwise the standard one.
  std::string GetNextPortionID() const;
  std::string GetPrevPortionID() const;

  void Awake() override;
  void OnDestroy() override;
  void OnTriggerEnter(engine::Collider* other) override;

  // Whether a collider belongs to the player's car (tagged "Player", or the active player vehicle).
  static bool IsPlayersCar(const engine::Collider* other);
};

// Hangs on a child volume of a portion and passes the player's entry on to it.
class RTPortionVolume : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider* other) override;
};

}  // namespace game
