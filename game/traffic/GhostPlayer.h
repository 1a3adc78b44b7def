#pragma once
// Replays a recorded run on a ghost car: one sample per physics step from its creation at the spawn,
// drawn between samples on every frame, holding the last pose at the end. It reports the track
// interfaces it crosses to the race sequence as the rival's, so the HUD shows the live gap to it.
// The run comes from the challenge's ghost file; a challenge without one starts from the built-in ghost,
// which also replaces a file that does not read back whole (kept beside it as ".bad").
#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <filesystem>
#include <string>
#include <vector>

namespace game {

class RaceTrackManager;
class RaceTrackManager_TrackInterface;

class GhostPlayer : public engine::Component {
 public:
  std::string ghostName;  // the challenge whose run is replayed; empty: the selected challenge's
  std::vector<engine::Vector3> positions;
  std::vector<engine::Quaternion> rotations;
  bool isReplaying = false;
  int iterator = 0;  // the sample at the start of the present physics step

  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  void OnDestroy() override;

  // Loads the challenge's run, making its file from the built-in ghost when there is none (or when the
  // file is malformed). False, with nothing to replay, when neither gives a run.
  bool ReadFile();
  void StartReplay();
  // Keeps the interface ahead and the one behind up to date and reports the crossings.
  void UpdateTrackPosition();
  void RemoveGhost();

  int currentInterfaceNum() const { return _currentInterfaceNum; }
  int previousInterfaceNum() const { return _previousInterfaceNum; }

 private:
  std::string ChallengeName() const;
  bool ReadBuiltInGhost(const std::string& name, const std::filesystem::path& file);

  RaceTrackManager* _trackManager = nullptr;
  const RaceTrackManager_TrackInterface* _currentTarget = nullptr;
  const RaceTrackManager_TrackInterface* _previousTarget = nullptr;
  int _currentInterfaceNum = 0;
  int _previousInterfaceNum = 0;
  engine::CallbackId loadHook_ = 0;
};

}  // namespace game
