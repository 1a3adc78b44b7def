#pragma once
// Records the player's run for a later ghost: the car's position and rotation every physics step, from
// the spawn on (countdown included, so a replay starts when the player does). The run is written to the
// challenge's ghost file whenever the player data says so: a new or equalled best, or a forced save.
#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <string>
#include <vector>

namespace game {

class GhostRecorder : public engine::Component {
 public:
  std::vector<engine::Vector3> positions;
  std::vector<engine::Quaternion> rotations;
  bool isRecording = false;
  std::string ghostName;  // the challenge whose file is written; empty: the selected challenge's

  void Start() override;
  void FixedUpdate() override;
  void OnDestroy() override;

  // Clears the run and starts sampling (the name is the design's: it starts a recording).
  void StartReplay();
  // Writes everything recorded so far to the ghost file, replacing it; false (logged) when it cannot.
  bool SaveReplay();

 private:
  engine::CallbackId highScoreHook_ = 0;
  engine::CallbackId ghostRecordHook_ = 0;
};

}  // namespace game
