/*
 * Holds one road cross-section and keeps its derived data in step with its frame. Position,
 * rotation and width give the two wall nodes, and each lane's position is a blend between those
 * nodes by its t value. So the order is axes first, then walls, then lanes, and the setters for
 * position and rotation run the chain in that order.
 */
#include "game/track/RaceTrackManager_TrackInterface.h"

#include "game/track/GI_Math.h"

namespace game {

RaceTrackManager_TrackInterface::RaceTrackManager_TrackInterface(const Vector3& pos, const Quaternion& rot,
                                                                 float width, std::uint32_t /*castlayers*/)
    : _position(pos), _rotation(rot), _width(width) {
  GI_Math::LocalAxisFromQuaternion(rot, _right, _up, _look);
}

void RaceTrackManager_TrackInterface::SetPosition(const Vector3& pos, std::uint32_t /*castmask*/) {
  _position = pos;
  CalculateWallNodes();
  RecalculateRaceLineNodes();
}

void RaceTrackManager_TrackInterface::SetRotation(const Quaternion& rot) {
  GI_Math::LocalAxisFromQuaternion(rot, _right, _up, _look);
  _rotation = rot;
  CalculateWallNodes();
  RecalculateRaceLineNodes();
}

void RaceTrackManager_TrackInterface::SetWidth(float w) {
  _width = w;
  CalculateWallNodes();
}

void RaceTrackManager_TrackInterface::CalculateWallNodes() {
  float half = _width * 0.5f;
  _leftWallNode = _position - _right * half;
  _rightWallNode = _position + _right * half;
}

void RaceTrackManager_TrackInterface::RecalculateRaceLineNodes() {
  for (int i = 0; i < _raceLineNodeCount; ++i) {
    // Lanes follow the walls through t: on a road 12 wide, t = 0.25 lies 3 from the left wall node
    // and stays a quarter across after a move or turn.
    _raceLineNodes[i].position(NodePositionAt(_raceLineNodes[i].tValue()));
  }
}

void RaceTrackManager_TrackInterface::RecalculateRaceLineNode(int i, float t) {
  if (i < 0 || i >= _raceLineNodeCount) return;
  _raceLineNodes[i].tValue(t);
  _raceLineNodes[i].position(NodePositionAt(t));
}

void RaceTrackManager_TrackInterface::AddRaceLineNode(const RaceTrackManager_TrackInterface* pinterface) {
  // The constructor sets the frame and width but no wall nodes, so they must exist before the new
  // lane is placed between them.
  CalculateWallNodes();
  if (_raceLineNodeCount >= MaxRaceLineNodes) return;
  int k = _raceLineNodeCount;
  RaceTrackManager_RaceLineNode node;
  // A parent without lanes has nothing to copy from; the new lane then takes the defaults.
  if (pinterface != nullptr && pinterface->_raceLineNodeCount > 0) {
    const RaceTrackManager_RaceLineNode& source = *pinterface->GetMatchingRaceLineNode(k);
    node.speed(source.speed());
    node.tValue(source.tValue());
    node.reverse(source.reverse());
  }
  node.position(NodePositionAt(node.tValue()));
  _raceLineNodes[k] = node;
  _raceLineNodeCount = k + 1;
}

bool RaceTrackManager_TrackInterface::DeleteRaceLineNode(int i) {
  if (_raceLineNodeCount < 2 || i < 0 || i >= _raceLineNodeCount) return false;
  for (int j = i; j + 1 < _raceLineNodeCount; ++j) _raceLineNodes[j] = _raceLineNodes[j + 1];
  --_raceLineNodeCount;
  // The freed slot goes back to defaults, so no stale copy of the former last lane stays behind
  // the count.
  _raceLineNodes[_raceLineNodeCount] = RaceTrackManager_RaceLineNode{};
  return true;
}

}  // namespace game
