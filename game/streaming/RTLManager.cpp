/*
 * Keeps a moving window of road scenes loaded around the portion the player is in. An entry resets
 * the counts, lists the other loaded portions as candidates for unloading and walks the chain both
 * ways. A walk stops at the first missing portion, starts its load and resumes when that portion
 * registers. Once both counts are reached, candidates no walk claimed are unloaded.
 */
#include "game/streaming/RTLManager.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/log/Log.h"
#include "game/loading/Loading.h"
#include "game/streaming/RTPortion.h"

#include <algorithm>

namespace game {
using namespace engine;

RTLManager* RTLManager::instance = nullptr;

// A second manager destroys its own object without setting claimedInstance_, so its Start loads
// nothing and its OnDestroy leaves instance alone.
void RTLManager::Awake() {
  if (instance && instance != this) {
    Object::Destroy(gameObject());
    return;
  }
  instance = this;
  claimedInstance_ = true;
}

void RTLManager::Start() {
  if (claimedInstance_ && loadOnStart) Load();
}

void RTLManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void RTLManager::Load() {
  loadedPortions.clear();
  Loading* loading = Loading::instance;
  if (!loading) {
    Log::Error("{} needs the loading screen to load its first portions", raceTrackID);
    return;
  }
  // Counted by the loading screen like its own loads, but not through its LoadScene: the last scene
  // that loads becomes the active one at the touch, where the race puts its track model and cars, and
  // that must stay the race scene, not a portion that is unloaded later.
  for (const std::string& name : {raceTrackID + "_CORE", SceneNameOf("01")}) {
    Log::Info("Start loading Scene {}", name);
    loading->RegisterOperation(SceneManager::LoadSceneAsync(name, LoadSceneMode::Additive));
  }
}

RTPortion* RTLManager::FindLoaded(const std::string& id) const {
  for (const Ref<RTPortion>& p : loadedPortions) {
    if (p && p->ID == id) return p.get();
  }
  return nullptr;
}

void RTLManager::UnregisterPortion(RTPortion* portion) {
  std::erase_if(loadedPortions, [portion](const Ref<RTPortion>& p) { return !p || p.get() == portion; });
}

// Called from the portion's Awake. A portion that a walk is waiting for is counted and the walk
// goes on from it; others, such as the first one, are only listed.
void RTLManager::RegisterLoadedPortion(RTPortion* q) {
  loadedPortions.emplace_back(q);
  if (q->ID == loadingNext_) {
    loadingNext_.clear();
    ++nextPortionsLoadedNB;
    if (nextPortionsLoadedNB < nextPortionsToLoadNB) CheckNextPortion(q);
  } else if (q->ID == loadingPrev_) {
    loadingPrev_.clear();
    ++prevPortionsLoadedNB;
    if (prevPortionsLoadedNB < prevPortionsToLoadNB) CheckPrevPortion(q);
  }
  CleanUpCheck();
}

Routine RTLManager::OnPlayerEnter(Ref<RTPortion> entered) {
  while (busy()) co_await NextFrame();
  if (!entered) co_return;
  nextPortionsLoadedNB = 0;
  prevPortionsLoadedNB = 0;
  portionsToClean_.clear();
  // A snapshot: portions that load later are not in it, so the clean-up cannot unload what this
  // window brings in.
  for (const Ref<RTPortion>& p : loadedPortions) {
    if (p && p.get() != entered.get()) portionsToClean_.push_back(p);
  }
  cleanListMade_ = true;
  CheckNextPortion(entered.get());
  CheckPrevPortion(entered.get());
}

void RTLManager::CheckNextPortion(RTPortion* p) { CheckPortions(p, true); }
void RTLManager::CheckPrevPortion(RTPortion* p) { CheckPortions(p, false); }

void RTLManager::CheckPortions(RTPortion* p, bool ahead) {
  int& found = ahead ? nextPortionsLoadedNB : prevPortionsLoadedNB;
  const int wanted = ahead ? nextPortionsToLoadNB : prevPortionsToLoadNB;
  // Taken before the loop because found changes inside it. With 2 wanted, entering 04 with 05
  // loaded and 06 missing counts 05 and loads 06, whose registration makes 2.
  const int repeats = wanted - found;
  for (int i = 0; i < repeats && p; ++i) {
    const std::string id = ahead ? p->GetNextPortionID() : p->GetPrevPortionID();
    if (id.empty()) break;  // the end of the chain: the window stays short of it
    RTPortion* next = FindLoaded(id);
    if (!next) {
      (ahead ? loadingNext_ : loadingPrev_) = id;
      latestLoading_ = SceneManager::LoadSceneAsync(SceneNameOf(id), LoadSceneMode::Additive);
      break;
    }
    ++found;
    std::erase_if(portionsToClean_, [next](const Ref<RTPortion>& q) { return q.get() == next; });
    p = next;
  }
  CleanUpCheck();
}

void RTLManager::CleanUpCheck() {
  // At an end of the chain a count stays short, so nothing is unloaded until a later entry fills
  // its window.
  if (!cleanListMade_ || prevPortionsLoadedNB < prevPortionsToLoadNB || nextPortionsLoadedNB < nextPortionsToLoadNB) return;
  for (const Ref<RTPortion>& p : portionsToClean_) {
    if (!p) continue;
    Scene* scene = SceneManager::GetSceneByName(SceneNameOf(p->ID));
    if (scene && scene->isLoaded()) {
      // Kept so that the next entry waits for the unload through busy().
      if (AsyncOperationPtr unload = SceneManager::UnloadSceneAsync(scene)) latestLoading_ = unload;
    }
  }
  portionsToClean_.clear();
}

}  // namespace game
