/*
 * Drives the scenery switches by group index: Wanted, Seen, kGroupTags and groups_ must all keep
 * the order roads, extras, rocks, vegetation, sides, or a switch would act on another group's
 * objects.
 */
#include "game/devoptions/TrunkDebug.h"

#include "engine/core/Object.h"
#include "game/devoptions/DebugOptions.h"

namespace game {
using namespace engine;

std::array<bool, 5> TrunkDebug::Wanted() const {
  const DebugOptions& o = DebugOptions::Current();
  return {o.roadsActive, o.extrasActive, o.rocksActive, o.vegetationActive, o.sidesActive};
}

bool& TrunkDebug::Seen(std::size_t group) {
  bool* seen[5] = {&toggleRoads, &toggleExtras, &toggleRocks, &toggleVegetation, &toggleSides};
  return *seen[group];
}

void TrunkDebug::Apply(std::size_t group, bool active) {
  for (const Ref<Object>& object : groups_[group])
    if (object) object->SetActive(active);
  Seen(group) = active;
}

void TrunkDebug::Start() {
  for (std::size_t g = 0; g < kGroupTags.size(); ++g) {
    for (Object* object : Object::FindGameObjectsWithTag(kGroupTags[g])) groups_[g].emplace_back(object);
  }
  const std::array<bool, 5> wanted = Wanted();
  // Applied without comparing first: the remembered flags start out true whatever the options say,
  // so Update's test alone could not be relied on to bring the objects into line.
  for (std::size_t g = 0; g < wanted.size(); ++g) Apply(g, wanted[g]);
}

void TrunkDebug::Update() {
  const std::array<bool, 5> wanted = Wanted();
  for (std::size_t g = 0; g < wanted.size(); ++g)
    if (wanted[g] != Seen(g)) Apply(g, wanted[g]);
}

}  // namespace game
