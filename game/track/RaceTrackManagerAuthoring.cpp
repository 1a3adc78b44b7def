// Authoring operations of the track model: building the ring, generating lane speeds from the road's
// curvature, reversing it and bulk changes. The track build tool drives them.
#include "engine/log/Log.h"
#include "engine/math/Mathf.h"
#include "game/track/GI_Math.h"
#include "game/track/RaceTrackManager.h"

#include <algorithm>
#include <string>

namespace game {

void RaceTrackManager::CreateNewInterface() {
  LanesEdited();
  const std::uint32_t mask = CastMask();
  const int n = GetInterfaceCount();
  if (n == 0) {
    _trackInterfaces.emplace_back(Vector3::zero, Quaternion::identity, 10.0f, mask);
    _currentInterface = 0;
    _trackInterfaces[0].AddRaceLineNode(nullptr);
    return;
  }
  if (_currentInterface < 0 || _currentInterface >= n) {
    Log::Error("Race Track Manager: no interface selected (selection {} of {} interfaces); nothing created",
               _currentInterface, n);
    return;
  }
  if (_currentInterface == n - 1) {
    const RaceTrackManager_TrackInterface p = _trackInterfaces[n - 1];
    Vector3 right, up, look;
    GI_Math::LocalAxisFromQuaternion(p.rotation(), right, up, look);
    RaceTrackManager_TrackInterface created(p.position() + look * _interfaceSpacing, p.rotation(), p.width(), mask);
    for (int k = 0; k < p.raceLineNodeCount(); ++k) created.AddRaceLineNode(&p);
    _trackInterfaces.push_back(created);
    _currentInterface = n;
    return;
  }
  if (_currentInterface == 0) return;
  const int s = _currentInterface;
  const RaceTrackManager_TrackInterface& a = _trackInterfaces[s - 1];
  const RaceTrackManager_TrackInterface& b = _trackInterfaces[s];
  RaceTrackManager_TrackInterface created(a.position() + (b.position() - a.position()) * 0.5f,
                                          Quaternion::Slerp(a.rotation(), b.rotation(), 0.5f),
                                          (a.width() + b.width()) * 0.5f, mask);
  for (int k = 0; k < a.raceLineNodeCount(); ++k) created.AddRaceLineNode(&a);
  _trackInterfaces.insert(_trackInterfaces.begin() + s, created);
}

void RaceTrackManager::DeleteInterface() {
  LanesEdited();
  const int n = GetInterfaceCount();
  if (n == 0) return;
  if (_currentInterface < 0 || _currentInterface >= n) {
    Log::Error("Race Track Manager: no interface selected (selection {} of {} interfaces); nothing deleted",
               _currentInterface, n);
    return;
  }
  if (_currentInterface != n - 1) {
    _trackInterfaces.erase(_trackInterfaces.begin() + _currentInterface);
    return;
  }
  if (_currentInterface == 0) {
    Reset();
    return;
  }
  _trackInterfaces.pop_back();
  --_currentInterface;
}

void RaceTrackManager::Reset() {
  LanesEdited();
  std::vector<RaceTrackManager_TrackInterface>().swap(_trackInterfaces);
  _currentInterface = 0;
}

void RaceTrackManager::GenerateTrackData() {
  LanesEdited();
  const int n = GetInterfaceCount();
  Log::Info("Race Track Manager\n" + std::string(25, '-') + "\nGenerating Track Data ..." + std::to_string(n) +
            " Interfaces Detected.\n");
  // The speed curve runs from (0, min) to (1, max): f = 1 on a lane that looks straight ahead.
  for (int a = 0; a < n; ++a) {
    RaceTrackManager_TrackInterface& here = _trackInterfaces[a];
    if (here.isLocked()) continue;
    const RaceTrackManager_TrackInterface& previous = _trackInterfaces[Previous(a)];
    const RaceTrackManager_TrackInterface& next = _trackInterfaces[Next(a)];
    if (_autopop_MaximumInfluences) here.SetRadius(Vector3::Distance(here.position(), previous.position()));

    for (int k = 0; k < here.raceLineNodeCount(); ++k) {
      RaceTrackManager_RaceLineNode& node = *here.GetRaceLineNode(k);
      // The previous interface was generated just before this one (the pass runs in index order).
      float s = a == 0 ? _autopop_MaxSpeed : previous.GetMatchingRaceLineNode(k)->speed();
      float remaining = Mathf::Clamp(s * 5.0f, _minTrackPrediction, 100.0f);
      Vector3 d0 = (next.GetMatchingRaceLineNode(k)->position() - node.position()).normalized();

      // Walk lane k forward until the look-ahead distance ends inside a piece.
      Vector3 start = node.position();
      Vector3 lookAheadPoint = start;
      int at = a;
      int piecesThisLap = 0;
      float lengthThisLap = 0.0f;
      for (;;) {
        at = Next(at);
        Vector3 end = _trackInterfaces[at].GetMatchingRaceLineNode(k)->position();
        Vector3 piece = end - start;
        float length = piece.magnitude();
        if (remaining < length) {
          lookAheadPoint = start + piece.normalized() * remaining;
          break;
        }
        remaining -= length;
        start = end;
        lengthThisLap += length;
        // A lane without length (or a non-finite one) cannot hold the look-ahead; stop where it is.
        if (++piecesThisLap == n) {
          if (!(lengthThisLap > 0.0f) || !Mathf::IsFinite(remaining)) {
            lookAheadPoint = start;
            break;
          }
          piecesThisLap = 0;
          lengthThisLap = 0.0f;
        }
      }

      float cosine = Mathf::Clamp(Vector3::Dot(d0, (lookAheadPoint - node.position()).normalized()), -1.0f, 1.0f);
      float theta = Mathf::Acos(cosine) * 57.29578f;
      float f = Mathf::Clamp01(1.0f - Mathf::Clamp(theta * _autopop_CorneringBias, 0.0f, 90.0f) / 10.0f);
      node.speed(_autopop_MinSpeed + (_autopop_MaxSpeed - _autopop_MinSpeed) * f);
    }

    if (_autopop_MatchLaneSpeeds && here.raceLineNodeCount() > 0) {
      float slowest = here.GetRaceLineNode(0)->speed();
      for (int k = 1; k < here.raceLineNodeCount(); ++k) slowest = std::min(slowest, here.GetRaceLineNode(k)->speed());
      for (int k = 0; k < here.raceLineNodeCount(); ++k) here.GetRaceLineNode(k)->speed(slowest);
    }
  }
}

// The ring is rebuilt in the opposite order so that index order runs the other way round, and every
// cross-section is turned half a turn about its own up axis. That keeps the road exactly where it was
// (on slopes and banking too, where a turn about the world vertical would tilt it): the new left wall
// is the old right wall. Each lane keeps its place (t mirrored) and the way its traffic runs on the
// road (its direction flag flips, since the ring's forward direction did); node positions, walls and
// axes are recomputed from the new rotation.
void RaceTrackManager::ReverseTrack() {
  LanesEdited();
  std::reverse(_trackInterfaces.begin(), _trackInterfaces.end());
  const Quaternion halfTurn = Quaternion::AngleAxis(180.0f, Vector3::up);
  for (RaceTrackManager_TrackInterface& it : _trackInterfaces) {
    for (int k = 0; k < it.raceLineNodeCount(); ++k) {
      RaceTrackManager_RaceLineNode& node = *it.GetRaceLineNode(k);
      node.tValue(1.0f - node.tValue());
      node.reverse(!node.reverse());
    }
    it.SetRotation((it.rotation() * halfTurn).normalized());
  }
  const int n = GetInterfaceCount();
  if (_currentInterface >= 0 && _currentInterface < n) _currentInterface = n - 1 - _currentInterface;
}

void RaceTrackManager::SetWidth() {
  LanesEdited();
  for (RaceTrackManager_TrackInterface& it : _trackInterfaces) it.width(8.0f);
}

void RaceTrackManager::MonoToDouble() {
  LanesEdited();
  for (RaceTrackManager_TrackInterface& it : _trackInterfaces) {
    it.AddRaceLineNode(&it);
    if (RaceTrackManager_RaceLineNode* oncoming = it.GetRaceLineNode(0)) {
      oncoming->reverse(true);
      oncoming->tValue(0.25f);
    }
    if (RaceTrackManager_RaceLineNode* forward = it.GetRaceLineNode(1)) forward->tValue(0.75f);
  }
}

void RaceTrackManager::ChangeAllValues() {
  LanesEdited();
  const int n = GetInterfaceCount();
  if (firstInterfaceToChange < 0 || lastInterfaceToChange >= n) {
    Log::Error("Race Track Manager: interfaces {} to {} are not all on the ring of {}; changing the ones that are",
               firstInterfaceToChange, lastInterfaceToChange, n);
  }
  for (int i = std::max(firstInterfaceToChange, 0); i <= std::min(lastInterfaceToChange, n - 1); ++i) {
    RaceTrackManager_TrackInterface& it = _trackInterfaces[i];
    for (int k = 0; k < it.raceLineNodeCount(); ++k) {
      RaceTrackManager_RaceLineNode& node = *it.GetRaceLineNode(k);
      node.speed(node.speed() * multiplyFactor);
    }
  }
}

}  // namespace game
