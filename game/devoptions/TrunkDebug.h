#pragma once
// Applies the developer options' scenery switches to the road's tagged groups of objects: each object
// of a group is active exactly when its switch is on. The groups are collected once, when the
// component first becomes active; afterwards only a switch that changed since the previous frame is
// applied again.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <array>
#include <vector>

namespace game {

class TrunkDebug : public engine::Component {
 public:
  static constexpr std::array<const char*, 5> kGroupTags{"Road", "Extra", "Rocks", "Vegetation", "RoadSide"};

  // The five group switches as last applied (roads, extras, rocks, vegetation, sides).
  bool toggleRoads = true;
  bool toggleExtras = true;
  bool toggleRocks = true;
  bool toggleVegetation = true;
  bool toggleSides = true;

  void Start() override;
  void Update() override;

 private:
  std::array<bool, 5> Wanted() const;
  void Apply(std::size_t group, bool active);
  bool& Seen(std::size_t group);

  std::array<std::vector<engine::Ref<engine::Object>>, 5> groups_;
};

}  // namespace game
