/*
 * Sets up input, UI, physics, vehicles, tweens and audio in that fixed order; the headless flag
 * changes only the audio output.
 */
#include "game/scenes/EngineSystems.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UiSystem.h"
#include "engine/vehicle/VehiclePackage.h"

namespace game {

void InstallEngineSystems(engine::Engine& engine, bool headless) {
  engine::InputSystem::Install(engine);
  engine::UiSystem::Install(engine);
  // The result is dropped: the call only gives the physics world its place before the vehicles.
  engine::PhysicsWorld::Current();
  engine::VehiclePackage::Current();
  engine::TweenSystem::Install(engine);
  // Headless runs (CI, autoplay) never open the sound card.
  engine::AudioSystem::Install(engine, headless ? engine::AudioOutput::Silent : engine::AudioOutput::Device);
}

}  // namespace game
