/*
 * Samples the car's pose into two parallel lists and writes them out when the player data raises
 * one of its two events. Start hooks SaveReplay to both events and then begins an empty recording.
 * Saving reads the lists without clearing them, so sampling goes on afterwards.
 */
#include "game/traffic/GhostRecorder.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/storage/Files.h"
#include "game/core/ChallengeDefinition.h"
#include "game/core/PlayerData.h"
#include "game/race/RaceGarage.h"
#include "game/traffic/GhostFile.h"

namespace game {
using namespace engine;

void GhostRecorder::Start() {
  if (PlayerData* data = PlayerData::instance) {
    // Both callbacks hold this, so OnDestroy has to remove them before the object goes.
    highScoreHook_ = data->onHighScoreEvent.Add([this] { SaveReplay(); });
    ghostRecordHook_ = data->onGhostRecordEvent.Add([this] { SaveReplay(); });
  }
  StartReplay();
}

void GhostRecorder::OnDestroy() {
  if (PlayerData* data = PlayerData::instance) {
    data->onHighScoreEvent.Remove(highScoreHook_);
    data->onGhostRecordEvent.Remove(ghostRecordHook_);
  }
}

void GhostRecorder::StartReplay() {
  positions.clear();
  rotations.clear();
  isRecording = true;
}

void GhostRecorder::FixedUpdate() {
  // GhostPlayer skips paused steps by the same test, so one sample stands for one played step on
  // both sides.
  if (!isRecording || Time::timeScale() == 0.0f) return;
  const Transform* t = transform();
  positions.push_back(t->position());
  rotations.push_back(t->rotation());
}

bool GhostRecorder::SaveReplay() {
  Log::Info("SAVING REPLAY");
  std::string name = ghostName;
  if (name.empty()) {
    const ChallengeDefinition* challenge = RaceGarage::CurrentChallenge();
    if (challenge) name = challenge->name;
  }
  const auto path = GhostFile::PathOf(name);
  if (!path) {
    Log::Error("No ghost file for challenge \"{}\": the run is not saved", name);
    return false;
  }
  // The ghost of the same race made the folder when it read its file; a race without one still saves.
  if (!Files::CreateDirectory(path->parent_path())) return false;
  // Copies the lists, so a later save in the same recording writes the longer run from its first
  // sample.
  return Files::WriteAllText(*path, GhostFile::Format(GhostRun{positions, rotations}));
}

}  // namespace game
