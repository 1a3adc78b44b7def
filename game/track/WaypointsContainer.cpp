/*
 * Walks the track model's interfaces in ring order and hangs a waypoint object on a lane node of
 * those that have a lane of the wanted direction. Awake runs the generator once for a chain that
 * is still empty and passes the direction through the shared mode field, so mode must be set
 * before the call and keeps the last direction made. The generator turns the waypoints only after
 * the whole list is in place.
 */
#include "game/track/WaypointsContainer.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "game/track/RaceTrackManager.h"

#include <algorithm>
#include <string>

namespace game {

void WaypointsContainer::Awake() {
  rtm = GetComponent<RaceTrackManager>();
  if (rtm == nullptr || mode == WaypointAutoGenerationMode::NONE) return;
  if (waypoints.empty()) {
    Object* parent = Object::Create("Waypoints Parent", gameObject()->scene());
    parent->transform()->SetParent(transform(), false);
    mode = WaypointAutoGenerationMode::DIRECT;
    AutoGenerateWaypoints(waypoints, parent->transform());
  }
  if (waypointsRev.empty()) {
    Object* parent = Object::Create("WaypointsRev Parent", gameObject()->scene());
    parent->transform()->SetParent(transform(), false);
    mode = WaypointAutoGenerationMode::REVERSE;
    AutoGenerateWaypoints(waypointsRev, parent->transform());
  }
}

void WaypointsContainer::AutoGenerateWaypoints(std::vector<Transform*>& list, Transform* parent) {
  if (rtm == nullptr) rtm = GetComponent<RaceTrackManager>();
  if (rtm == nullptr || parent == nullptr) return;
  const bool wantReverse = mode == WaypointAutoGenerationMode::REVERSE;
  auto wanted = [&](const RaceTrackManager_TrackInterface& it, int k) {
    return k >= 0 && k < it.raceLineNodeCount() && it.GetRaceLineNode(k)->reverse() == wantReverse;
  };
  const int firstChild = parent->childCount();
  int last = -1;
  for (int k = 0; k < rtm->GetInterfaceCount(); ++k) {
    const RaceTrackManager_TrackInterface& it = *rtm->GetInterface(k);
    int chosen = -1;
    // The lane found by an earlier scan is kept while it has the wanted direction, which saves
    // needless lane hops. At first last is -1, which wanted refuses.
    if (wanted(it, last)) {
      chosen = last;
    } else if (wanted(it, preferredNodeIndex - 1)) {
      chosen = preferredNodeIndex - 1;  // a preference does not become the lane to keep
    } else {
      for (int n = 0; n < it.raceLineNodeCount(); ++n) {
        if (wanted(it, n)) {
          chosen = last = n;
          break;
        }
      }
    }
    if (chosen < 0) continue;
    Object* waypoint = Object::Create("Waypoint " + std::to_string(k), parent->gameObject()->scene());
    waypoint->transform()->SetParent(parent, false);
    waypoint->transform()->SetPosition(it.GetRaceLineNode(chosen)->position());
  }
  // Only the children added by this call are gathered, so anything already under parent stays out
  // of the chain.
  list.clear();
  for (int i = firstChild; i < parent->childCount(); ++i) list.push_back(parent->GetChild(i));
  // Has to come before the turning: interfaces 0, 1, 2 become 2, 1, 0, so waypoint 2 faces 1, 1
  // faces 0 and 0 faces 2.
  if (wantReverse) std::reverse(list.begin(), list.end());
  for (size_t i = 0; i < list.size(); ++i) list[i]->LookAt(list[(i + 1) % list.size()]->position());
}

}  // namespace game
