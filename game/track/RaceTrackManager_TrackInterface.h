#pragma once
// One cross-section of the track ring: its frame, its two road edges (walls) and its one to five lanes.
// The axes, wall nodes and lane positions are stored with the model, so the run-time queries read them
// without recomputing; the editing operations keep them consistent.
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "game/track/RaceTrackManager_RaceLineNode.h"

#include <array>
#include <cstdint>

namespace game {
using namespace engine;

class RaceTrackManager_TrackInterface {
 public:
  static constexpr int MaxRaceLineNodes = 5;

  RaceTrackManager_TrackInterface() = default;
  // The layer mask is accepted for the authoring tool's sake and not used.
  RaceTrackManager_TrackInterface(const Vector3& pos, const Quaternion& rot, float width, std::uint32_t castlayers);

  // Run-time reads.
  const Vector3& position() const { return _position; }
  const Quaternion& rotation() const { return _rotation; }
  const Vector3& look() const { return _look; }
  const Vector3& right() const { return _right; }
  const Vector3& up() const { return _up; }
  const Vector3& leftWallNode() const { return _leftWallNode; }
  const Vector3& rightWallNode() const { return _rightWallNode; }
  float width() const { return _width; }
  float radius() const { return _radius; }
  bool isLocked() const { return _locked; }
  bool noLaneChange() const { return _noLaneChange; }
  int raceLineNodeCount() const { return _raceLineNodeCount; }
  float GetTrackDistance() const { return _trackDistance; }

  // Node `index`, or nullptr outside 0 .. count - 1.
  const RaceTrackManager_RaceLineNode* GetRaceLineNode(int index) const {
    return index < 0 || index >= _raceLineNodeCount ? nullptr : &_raceLineNodes[index];
  }
  RaceTrackManager_RaceLineNode* GetRaceLineNode(int index) {
    return index < 0 || index >= _raceLineNodeCount ? nullptr : &_raceLineNodes[index];
  }
  // The lane that lane `index` continues as on this cross-section: index itself, or the last node when
  // this cross-section has fewer lanes. index must not be negative; nullptr only when there is no node.
  const RaceTrackManager_RaceLineNode* GetMatchingRaceLineNode(int index) const {
    return _raceLineNodeCount == 0 ? nullptr : &_raceLineNodes[GetMatchingRaceLineNodeIndex(index)];
  }
  RaceTrackManager_RaceLineNode* GetMatchingRaceLineNode(int index) {
    return _raceLineNodeCount == 0 ? nullptr : &_raceLineNodes[GetMatchingRaceLineNodeIndex(index)];
  }
  int GetMatchingRaceLineNodeIndex(int index) const { return index < _raceLineNodeCount ? index : _raceLineNodeCount - 1; }

  // Editing operations.
  void SetPosition(const Vector3& pos, std::uint32_t castmask);
  void SetRotation(const Quaternion& rot);
  void SetWidth(float w);
  void SetRadius(float r) { _radius = r; }
  void SetTrackDistance(float distance) { _trackDistance = distance > 0.0f ? distance : 0.0f; }
  void CalculateWallNodes();
  void RecalculateRaceLineNodes();
  void RecalculateRaceLineNode(int i, float t);
  // Appends a lane copied from the parent's lane of the same index (or its last lane), or a default lane
  // without a parent. The walls are recomputed first; an interface already holding five lanes is left so.
  void AddRaceLineNode(const RaceTrackManager_TrackInterface* pinterface);
  // Removes lane i; never the last remaining one.
  bool DeleteRaceLineNode(int i);

  // Plain field setters (nothing else is recomputed).
  void width(float w) { _width = w; }
  void rotation(const Quaternion& rot) { _rotation = rot; }
  void isLocked(bool locked) { _locked = locked; }
  void noLaneChange(bool noLaneChange) { _noLaneChange = noLaneChange; }

 private:
  friend class TrackModelFile;

  Vector3 NodePositionAt(float t) const { return _leftWallNode + (_rightWallNode - _leftWallNode) * t; }

  Vector3 _position;
  Quaternion _rotation;
  Vector3 _look{0.0f, 0.0f, 1.0f};
  Vector3 _right{1.0f, 0.0f, 0.0f};
  Vector3 _up{0.0f, 1.0f, 0.0f};
  Vector3 _leftWallNode;
  Vector3 _rightWallNode;
  float _width = 0.0f;
  float _radius = 5.0f;
  bool _locked = false;
  bool _noLaneChange = false;
  float _trackDistance = 0.0f;
  // At most five lanes, kept inline so the per-step queries touch one block of memory per interface.
  std::array<RaceTrackManager_RaceLineNode, MaxRaceLineNodes> _raceLineNodes{};
  int _raceLineNodeCount = 0;
};

}  // namespace game
