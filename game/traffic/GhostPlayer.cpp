/*
 * Loads a run into two parallel lists and moves the object along them. Start must load before it
 * calls StartReplay, which decides from the lists whether there is anything to play. After that
 * FixedUpdate advances the sample index and Update draws between that sample and the next, then
 * lets UpdateTrackPosition compare the new pose with the interfaces ahead and behind. Both steps
 * stand still while the time scale is 0, which keeps the index in line with played time.
 */
#include "game/traffic/GhostPlayer.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/math/Mathf.h"
#include "engine/math/Plane.h"
#include "engine/storage/Files.h"
#include "engine/storage/Resources.h"
#include "game/core/ChallengeDefinition.h"
#include "game/race/RaceGarage.h"
#include "game/race/RaceSequenceManager.h"
#include "game/track/RaceTrackManager.h"
#include "game/traffic/GhostFile.h"

namespace game {
using namespace engine;

namespace {
// Height is dropped from the direction, so the plane stands upright even on a slope and the side
// depends on the ground position alone.
Plane FlatPlaneOf(const RaceTrackManager_TrackInterface& target) {
  const Vector3 look = target.look();
  return Plane(Vector3(look.x, 0.0f, look.z).normalized(), target.position());
}
}  // namespace

std::string GhostPlayer::ChallengeName() const {
  if (!ghostName.empty()) return ghostName;
  const ChallengeDefinition* challenge = RaceGarage::CurrentChallenge();
  return challenge ? challenge->name : std::string();
}

bool GhostPlayer::ReadBuiltInGhost(const std::string& name, const std::filesystem::path& file) {
  const std::optional<std::string> text = Resources::LoadText(GhostFile::kResourcePrefix + name);
  if (!text) {
    Log::Error("Challenge {} has no built-in ghost: no ghost to replay", name);
    return false;
  }
  std::string error;
  std::optional<GhostRun> run = GhostFile::Parse(*text, error);
  if (!run) {
    Log::Error("The built-in ghost of {} is malformed ({}): no ghost to replay", name, error);
    return false;
  }
  // Written only after the text has parsed, so a malformed resource does not become a ghost file.
  // The result of the write is not used, because the replay runs from the lists in memory.
  Files::WriteAllText(file, *text);
  positions = std::move(run->positions);
  rotations = std::move(run->rotations);
  return true;
}

bool GhostPlayer::ReadFile() {
  positions.clear();
  rotations.clear();
  const std::string name = ChallengeName();
  const auto file = GhostFile::PathOf(name);
  if (!file) {
    Log::Error("No ghost file for challenge \"{}\": no ghost to replay", name);
    return false;
  }
  if (!Files::DirectoryExists(file->parent_path())) Files::CreateDirectory(file->parent_path());
  if (!Files::FileExists(*file)) return ReadBuiltInGhost(name, *file);

  const std::optional<std::string> text = Files::ReadAllText(*file);
  // Stays as the reason when the file gives no text; when Parse fails it puts its own reason here.
  std::string error = "it cannot be read";
  std::optional<GhostRun> run = text ? GhostFile::Parse(*text, error) : std::nullopt;
  if (run) {
    positions = std::move(run->positions);
    rotations = std::move(run->rotations);
    return true;
  }
  // Kept aside rather than overwritten, so a damaged recording is not lost with the repair.
  std::filesystem::path kept = *file;
  kept += ".bad";
  std::error_code ignored;
  std::filesystem::rename(*file, kept, ignored);
  Log::Error("Ghost file {} is malformed ({}); kept as {} and replaced by the built-in ghost", file->string(), error,
             kept.string());
  return ReadBuiltInGhost(name, *file);
}

void GhostPlayer::StartReplay() {
  iterator = 0;
  // The lists are indexed together, so a run with unequal counts is not played.
  isReplaying = !positions.empty() && positions.size() == rotations.size();
}

void GhostPlayer::Start() {
  ReadFile();
  StartReplay();
  _trackManager = RaceTrackManager::instance();
  if (_trackManager && _trackManager->GetInterfaceCount() > 0) {
    const Vector3 at = positions.empty() ? transform()->position() : positions.front();
    const int section = _trackManager->GetInterface(at);
    _currentInterfaceNum = section < 0 ? 0 : section;
    // One step back on the ring: with 20 interfaces, 7 gives 6 and 0 gives 19.
    _previousInterfaceNum = (_currentInterfaceNum == 0 ? _trackManager->GetInterfaceCount() : _currentInterfaceNum) - 1;
  }
  if (RaceSequenceManager* sequence = RaceSequenceManager::instance) {
    // The callback holds this, so OnDestroy has to remove it. It is added before the early return
    // below, so a hidden ghost is destroyed at loading too.
    loadHook_ = sequence->onLoadEvent.Add([this] { RemoveGhost(); });
  }
  if (!isReplaying) {
    // A ghost that cannot move would stand on the start line for the whole race: none is shown.
    gameObject()->SetActive(false);
    return;
  }
  transform()->SetPositionAndRotation(positions.front(), rotations.front());
}

void GhostPlayer::OnDestroy() {
  if (RaceSequenceManager* sequence = RaceSequenceManager::instance) sequence->onLoadEvent.Remove(loadHook_);
}

void GhostPlayer::FixedUpdate() {
  if (!isReplaying || Time::timeScale() == 0.0f) return;
  // May end at positions.size(), one past the last sample; Update checks the index before it
  // reads.
  if (iterator < static_cast<int>(positions.size())) ++iterator;
}

void GhostPlayer::Update() {
  if (!isReplaying || Time::timeScale() == 0.0f) return;
  const int n = static_cast<int>(positions.size());
  if (iterator >= n - 1) return;  // the end of the run: the last pose drawn stays
  // Share of the physics step that has passed: 0.01 s into a 0.02 s step gives 0.5, halfway
  // between samples i and i + 1. The check above keeps i + 1 in range: with 100 samples the last
  // pair is 98 and 99.
  const float f = Mathf::Clamp01((Time::time() - Time::fixedTime()) / Time::fixedDeltaTime());
  const auto i = static_cast<std::size_t>(iterator);
  transform()->SetPositionAndRotation(Vector3::Lerp(positions[i], positions[i + 1], f),
                                      Quaternion::Lerp(rotations[i], rotations[i + 1], f));
  UpdateTrackPosition();
}

void GhostPlayer::UpdateTrackPosition() {
  if (!_trackManager) return;
  const int n = _trackManager->GetInterfaceCount();
  _currentTarget = _trackManager->GetInterface(_currentInterfaceNum);
  _previousTarget = _trackManager->GetInterface(_previousInterfaceNum);
  if (!_currentTarget || !_previousTarget) return;
  const Vector3 p = transform()->position();
  RaceSequenceManager* sequence = RaceSequenceManager::instance;
  // Past the plane ahead, the pair moves on by one: with 20 interfaces, 18 behind and 19 ahead
  // become 19 and 0. A call moves the pair by one interface at most, so a longer jump is caught up
  // over several frames.
  if (FlatPlaneOf(*_currentTarget).GetSide(p)) {
    _previousTarget = _currentTarget;
    _previousInterfaceNum = _currentInterfaceNum;
    _currentInterfaceNum = (_currentInterfaceNum + 1) % n;
    if (sequence) sequence->PassInterface(false, _currentInterfaceNum, 0);
    _currentTarget = _trackManager->GetInterface(_currentInterfaceNum);
  } else if (!FlatPlaneOf(*_previousTarget).GetSide(p)) {
    // Back behind the plane already passed, the pair moves back by one: 4 behind and 5 ahead
    // become 3 and 4.
    const RaceTrackManager_TrackInterface* oldPrevious = _previousTarget;
    _currentInterfaceNum = _previousInterfaceNum;
    _previousInterfaceNum = (_currentInterfaceNum == 0 ? n : _currentInterfaceNum) - 1;
    if (sequence) sequence->UnregisterInterface(_currentInterfaceNum);
    _currentTarget = oldPrevious;
    _previousTarget = _trackManager->GetInterface(_previousInterfaceNum);
  }
}

void GhostPlayer::RemoveGhost() { Object::Destroy(gameObject()); }

}  // namespace game
