/*
 * Fits a car with a VehicleAudio and fills in its clips by name. The engine's on and off notes
 * depend on the car's ID; the squeal and impact clips are the same for each car.
 */
#include "game/race/RaceCarSounds.h"

#include "engine/audio/AudioClipLibrary.h"
#include "engine/core/Object.h"
#include "engine/vehicle/VehicleAudio.h"
#include "game/frontend/AudioManager.h"
#include "game/frontend/GameSounds.h"

namespace game {

bool AddRaceCarSounds(engine::Object* car, const std::string& carID) {
  // Checked before anything is added, so a false return leaves the car unchanged.
  if (!car || !AudioManager::instance) return false;
  auto* sounds = car->AddComponent<engine::VehicleAudio>();
  sounds->outputGroup = AudioManager::instance->carsAudioGroup;
  sounds->noteRpm = GameSounds::kEngineNoteRpm;
  sounds->engineOnClip = engine::AudioClipLibrary::Find(GameSounds::EngineNote(carID));
  sounds->engineOffClip = engine::AudioClipLibrary::Find(GameSounds::EngineNoteOff(carID));
  sounds->squealClip = engine::AudioClipLibrary::Find(GameSounds::kTyreSqueal);
  sounds->impactLightClip = engine::AudioClipLibrary::Find(GameSounds::kImpactLight);
  sounds->impactHeavyClip = engine::AudioClipLibrary::Find(GameSounds::kImpactHeavy);
  return true;
}

}  // namespace game
