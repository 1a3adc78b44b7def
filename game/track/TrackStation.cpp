/*
 * Appends one interface to a track's ring from a station: it creates the interface after the last
 * one, places it, matches its lane count, then sets each lane.
 */
#include "game/track/TrackStation.h"

#include "game/track/RaceTrackManager.h"

namespace game {

void AppendStation(RaceTrackManager& manager, const TrackStation& station) {
  if (manager.GetInterfaceCount() > 0) manager.currentInterface(manager.GetInterfaceCount() - 1);
  manager.CreateNewInterface();
  RaceTrackManager_TrackInterface& it = *manager.EditInterface(manager.currentInterface());
  // The & 31 keeps the shift inside 32 bits: layer 33 becomes bit 1.
  const std::uint32_t mask = 1u << (static_cast<unsigned>(manager.castLayer()) & 31u);
  it.SetRotation(station.rotation);
  it.SetPosition(station.position, mask);
  it.SetWidth(station.width);
  const int wanted = static_cast<int>(station.lanes.size());
  while (it.raceLineNodeCount() < wanted && it.raceLineNodeCount() < RaceTrackManager_TrackInterface::MaxRaceLineNodes) {
    it.AddRaceLineNode(&it);
  }
  // Lanes are removed from the end; a refused deletion also ends the loop, so it cannot spin.
  while (it.raceLineNodeCount() > wanted && it.DeleteRaceLineNode(it.raceLineNodeCount() - 1)) {
  }
  // Bounded by both counts, since the loops above may stop short of wanted.
  for (int k = 0; k < it.raceLineNodeCount() && k < wanted; ++k) {
    const TrackStationLane& lane = station.lanes[k];
    it.RecalculateRaceLineNode(k, lane.t);
    RaceTrackManager_RaceLineNode& node = *it.GetRaceLineNode(k);
    node.reverse(lane.reverse);
    if (lane.speed) node.speed(*lane.speed);
  }
  it.isLocked(station.locked);
  it.noLaneChange(station.noLaneChange);
  it.SetTrackDistance(station.trackDistance);
  it.RecalculateRaceLineNodes();
}

}  // namespace game
