#pragma once
// Streams a road cut into portions, each a scene of its own: when the player's car enters portion k,
// the next two and the previous one (by the chain's IDs) are loaded one at a time in each direction,
// and once that window is complete every other portion is unloaded. The core scene (ID + "_CORE")
// and the first portion are loaded through the loading screen, so the race does not start before
// they are there.
#include "engine/core/AsyncOperation.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <string>
#include <vector>

namespace game {

class RTPortion;

class RTLManager : public engine::Component {
 public:
  static RTLManager* instance;

  std::string raceTrackID;
  std::vector<std::string> activeVariants;  // in order of priority
  bool loadOnStart = true;
  int nextPortionsToLoadNB = 2;
  int prevPortionsToLoadNB = 1;
  std::vector<engine::Ref<RTPortion>> loadedPortions;
  int nextPortionsLoadedNB = 0;
  int prevPortionsLoadedNB = 0;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Asks the loading screen for the core scene and the first portion.
  void Load();
  void RegisterLoadedPortion(RTPortion* newPortion);
  void UnregisterPortion(RTPortion* portion);
  // Waits for the last load or unload started, then makes the window around the entered portion.
  engine::Routine OnPlayerEnter(engine::Ref<RTPortion> enteredPortion);
  void CheckNextPortion(RTPortion* currentPortion);
  void CheckPrevPortion(RTPortion* currentPortion);

  std::string SceneNameOf(const std::string& portionID) const { return raceTrackID + "_" + portionID; }
  bool busy() const { return latestLoading_ && !latestLoading_->isDone(); }

 private:
  RTPortion* FindLoaded(const std::string& id) const;
  // Walks the chain one way from p, counting the portions found loaded and loading the first missing.
  void CheckPortions(RTPortion* p, bool ahead);
  void CleanUpCheck();

  std::vector<engine::Ref<RTPortion>> portionsToClean_;
  bool cleanListMade_ = false;
  std::string loadingNext_, loadingPrev_;
  engine::AsyncOperationPtr latestLoading_;
  bool claimedInstance_ = false;
};

}  // namespace game
