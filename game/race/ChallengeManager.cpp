/*
 * Only the component holding the static pointer clears it on destruction, so removing a duplicate
 * leaves the first one reachable.
 */
#include "game/race/ChallengeManager.h"

#include "engine/core/Object.h"

namespace game {

ChallengeManager* ChallengeManager::instance = nullptr;

void ChallengeManager::Awake() {
  if (instance && instance != this) {
    engine::Object::Destroy(gameObject());
    return;
  }
  instance = this;
}

void ChallengeManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

}  // namespace game
