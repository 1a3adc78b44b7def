/*
 * Takes a single picture when the race sequence announces its results. TakeSnapshot switches the
 * camera on and sets renderNextFrame_; Update uses that flag to keep it on for one more pass, then
 * switches it off and reveals the photo. The load event runs Initialization, which returns
 * everything to the waiting state.
 */
#include "game/race/FinishCamera.h"

#include "engine/audio/AudioListener.h"
#include "engine/camera/Camera.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/ui/RawImage.h"
#include "engine/vehicle/VehiclePhysics.h"
#include "engine/vehicle/VehicleSceneManager.h"
#include "game/core/ChallengeDefinition.h"
#include "game/frontend/AudioManager.h"
#include "game/frontend/FaderManager.h"
#include "game/race/RaceGarage.h"
#include "game/race/RaceSequenceManager.h"

namespace game {

void FinishCamera::Start() {
  camera_ = GetComponent<engine::Camera>();
  if (camera_) camera_->targetTexture = tex;
  if (RaceSequenceManager* sequence = RaceSequenceManager::instance) {
    engine::Ref<FinishCamera> self = this;
    resultsSubscription_ = sequence->onResultsEvent.Add([self] {
      if (self) self->TakeSnapshot();
    });
    loadSubscription_ = sequence->onLoadEvent.Add([self] {
      if (self) self->Initialization();
    });
  }
  if (photoFinish) photoFinish->gameObject()->SetActive(false);
  // The camera starts disabled, which also makes Update return early until a snapshot is asked
  // for.
  if (camera_) camera_->SetEnabled(false);
}

void FinishCamera::OnDestroy() {
  if (RaceSequenceManager* sequence = RaceSequenceManager::instance) {
    sequence->onResultsEvent.Remove(resultsSubscription_);
    sequence->onLoadEvent.Remove(loadSubscription_);
  }
}

void FinishCamera::TakeSnapshot() {
  AudioManager::PlayFlash();
  // A delivery lost within its time was lost by wrecking the car (as the results tell it).
  const ChallengeDefinition* challenge = RaceGarage::CurrentChallenge();
  const RaceSequenceManager* sequence = RaceSequenceManager::instance;
  // With a target of 90, a delivery lost at 60 seconds counts as wrecked; one lost at 91 ran out
  // of time and keeps the finish camera where it stands.
  const bool wrecked = challenge && sequence && challenge->type == ChallengeType::DELIVERY && !sequence->playerVictory &&
                       sequence->raceTimer <= challenge->targetScore;
  if (wrecked) {
    if (engine::Camera* main = engine::Camera::main()) {
      transform()->SetPositionAndRotation(main->transform()->position(), main->transform()->rotation());
    }
  }
  if (FaderManager* fader = FaderManager::instance) {
    // The pause waits in the fader's callback, so the flash sound started above is not cut off at
    // once.
    fader->Flash([] { engine::AudioListener::SetPause(true); });
  }
  if (camera_) camera_->SetEnabled(true);
  renderNextFrame_ = true;
}

void FinishCamera::Update() {
  if (!camera_ || !camera_->isActiveAndEnabled()) return;
  if (renderNextFrame_) {
    // The first Update after the snapshot only clears the flag. Switching the camera off here
    // already could leave the texture without a rendered frame.
    renderNextFrame_ = false;  // one more frame into the picture
    return;
  }
  camera_->SetEnabled(false);
  if (photoFinish) photoFinish->gameObject()->SetActive(true);
}

void FinishCamera::Initialization() {
  // Undoes the pause, and clears the flag so a snapshot interrupted by a restart does not finish
  // later.
  engine::AudioListener::SetPause(false);
  if (photoFinish) photoFinish->gameObject()->SetActive(false);
  if (camera_) camera_->SetEnabled(false);
  renderNextFrame_ = false;
}

}  // namespace game
