#include "game/driving/DrivingWarnings.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/VehiclePhysics.h"
#include "game/driving/DrivingContext.h"
#include "game/driving/PlayerCarController.h"
#include "game/race/HudWidgets.h"
#include "game/race/RaceSequenceManager.h"
#include "game/race/RacingHudDisplay.h"

namespace game {

using engine::Vector3;

bool DrivingWarnings::GoingWrongWay(const PlayerCarController& driver) {
  return driver.GoingWrongWay(kWrongWayAngle, kBackwardsSpeed);
}

bool DrivingWarnings::HeavilyDamaged(const PlayerCarController& driver) {
  return DrivingContext::Type() == ChallengeType::DELIVERY && driver.maxDamage > 0.0f &&
         driver.damageTaken >= kDamageWarningShare * driver.maxDamage;
}

void DrivingWarnings::Update() {
  RaceSequenceManager* sequence = DrivingContext::Sequence();
  RacingHudDisplay* hud = RaceSequenceManager::Hud();
  const PlayerCarController* driver = GetComponent<PlayerCarController>();
  const bool driving = sequence && sequence->current() == RaceSequence::DRIVE && driver && driver->isActiveAndEnabled();

  const bool wrongWay = driving && GoingWrongWay(*driver);
  wrongWayTime = wrongWay ? wrongWayTime + engine::Time::deltaTime() : 0.0f;
  const bool showWrongWay = wrongWay && wrongWayTime >= kWrongWayDelay;
  if (showWrongWay && !wrongWayShown_) engine::Log::Warning("Wrong way warning shown");
  wrongWayShown_ = showWrongWay;
  if (hud) SetShown(hud->wrongWayLabel, wrongWayShown_);

  const bool damaged = driving && HeavilyDamaged(*driver);
  if (damaged && !damageShown_) engine::Log::Warning("Damage warning shown: {:.1f} of {:.1f}", driver->damageTaken, driver->maxDamage);
  damageShown_ = damaged;
  if (hud) SetShown(hud->damageWarningLabel, damageShown_);
}

}  // namespace game
