#pragma once
// What a race asks of the long-lived garage manager: the selected car and challenge, the way back to
// the garage, a relaunch through the loading screen and the player spawn's hook. The garage manager
// answers once it is live; tests put their own in place.
#include <string>

namespace game {

struct CarDefinition;
struct ChallengeDefinition;
class RaceSequenceManager;

class RaceGarage {
 public:
  virtual ~RaceGarage() = default;

  // The selected car's definition and the selected challenge; nullptr when none is selected.
  virtual const CarDefinition* SelectedCarDefinition() const = 0;
  virtual const ChallengeDefinition* SelectedChallenge() const = 0;
  // Loads "Garage_Scene" alone through the screen fader.
  virtual void LoadGarageSceneWithFader() = 0;
  // Relaunches a race scene through the loading screen.
  virtual void StartLoadRace(const std::string& raceID) = 0;
  // Hooks the player spawn onto SPAWN again: the spawn unhooks itself once it has run.
  virtual void AddPlayerSpawn(RaceSequenceManager& sequence) = 0;

  // The live garage manager, or none (a race scene started on its own, tools).
  static RaceGarage* Current();
  // The live garage manager's selected challenge; nullptr without a garage manager or a selection.
  static const ChallengeDefinition* CurrentChallenge();
  static void SetCurrent(RaceGarage* garage);
};

}  // namespace game
