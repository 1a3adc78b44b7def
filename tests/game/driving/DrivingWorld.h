#pragma once
// A race on a real track model for the drivers: a fresh engine stepping one 0.02 s physics step per
// frame, a committed track (its road surface and walls as colliders), a race sequence and a garage
// selection played by the test, and cars made like the race launch makes them.
#include "SourceDir.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/PrefabRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/vehicle/VehiclePhysics.h"
#include "engine/vehicle/VehicleSceneManager.h"
#include "engine/vehicle/VehicleSettings.h"
#include "engine/vehicle/VehicleTuning.h"
#include "game/core/CarDefinition.h"
#include "game/core/ChallengeDefinition.h"
#include "game/driving/AICarController.h"
#include "game/driving/PlayerCarController.h"
#include "game/race/FixedRaceGarage.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/race/RaceSequenceManager.h"
#include "game/race/RacingHudDisplay.h"
#include "game/race/TopLeftBlockLine.h"
#include "game/track/RaceTrackManager.h"
#include "game/track/TrackModelObject.h"

#include <memory>
#include <string>

namespace game::testing {

using namespace engine;


struct DrivingWorld {
  static constexpr float kStep = 0.02f;

  explicit DrivingWorld(const std::string& trackName = "Circuit_ManagerA",
                        ChallengeType type = ChallengeType::RACE)
      : engine(std::make_unique<Engine>(GameLoopSettings{kStep, false})) {
    Log::SetConsole(false);
    Time::SetFixedDeltaTime(kStep);
    garage.challenge.name = "Test_Challenge";
    garage.challenge.type = type;
    garage.challenge.playerSpawnInterface = 0;
    garage.challenge.aiSpawnInterface = 0;
    garage.challenge.endChallengeInterface = 0;
    garage.challenge.lapNumber = 2;
    RegisterTrackModelPrefabs(std::string(CORSAVIA_SOURCE_DIR) + "/assets/tracks");
    Instantiate(trackName);
    track = RaceTrackManager::instance();
    sequence = Object::Create("RaceSequence")->AddComponent<RaceSequenceManager>();
    sequence->InitializeTimeGaps();
  }

  // The road below p, raised by 0.5 as the race launch grounds its cars.
  static Vector3 Ground(const Vector3& p) {
    RaycastHit hit;
    if (Physics::Raycast(p + Vector3(0, 5, 0), Vector3::down, hit, 100.0f, LayerMask(1u << Layers::Road))) return hit.point + Vector3(0, 0.5f, 0);
    return p;
  }

  // A car standing on lane `lane` of `interface`, facing along the road (or against it).
  Object* MakeCar(const std::string& name, int interface, int lane, bool reverse = false, float performance = 0) {
    const RaceTrackManager_TrackInterface* at = track->GetInterface(interface);
    Quaternion rotation = at->rotation();
    if (reverse) rotation = Quaternion::AngleAxis(180.0f, Vector3::up) * rotation;
    Object* car = Object::Create(name);
    car->SetLayer(Layers::Car);
    car->transform()->SetPositionAndRotation(Ground(at->GetRaceLineNode(lane)->position()), rotation);
    auto* vehicle = car->AddComponent<VehiclePhysics>();
    vehicle->ApplyTuning(VehicleTuning::FromPerformance(performance));
    vehicle->canBeControlled = false;
    return car;
  }

  // An opponent as the race launch makes it.
  AICarController* MakeOpponent(int interface, int lane, bool reverse = false, float performance = 0) {
    Object* car = MakeCar("Opponent", interface, lane, reverse, performance);
    auto* ai = car->AddComponent<AICarController>();
    ai->isOpponent = true;
    ai->smoothedSteer = false;
    ai->reverseDirection = reverse;
    ai->CurrRLN = lane;
    car->GetComponent<VehiclePhysics>()->externallyControlled = true;
    return ai;
  }

  // The player's car as the race launch makes it: the active player vehicle, driven by its player driver.
  PlayerCarController* MakePlayer(int interface, int lane) {
    Object* car = MakeCar("Player", interface, lane);
    auto* driver = car->AddComponent<PlayerCarController>();
    VehicleSceneManager::Instance().RegisterPlayerVehicle(car->GetComponent<VehiclePhysics>());
    return driver;
  }

  // The racing HUD lines the drivers write: the place line, the gap line and the damage gauge.
  RacingHudDisplay* MakeHud() {
    Object* root = Object::Create("RacingHud");
    auto* hud = root->AddComponent<RacingHudDisplay>();
    auto line = [&](const std::string& name) {
      Object* o = Object::Create(name);
      o->transform()->SetParent(root->transform());
      auto* l = o->AddComponent<TopLeftBlockLine>();
      Object* info = Object::Create(name + "Info");
      info->transform()->SetParent(o->transform());
      l->Info = info->AddComponent<Text>();
      return l;
    };
    hud->firstLine = line("FirstLine");
    hud->GapTime = line("GapLine");
    Object* gauge = Object::Create("DamageGauge");
    gauge->transform()->SetParent(root->transform());
    gauge->AddComponent<RectTransform>();
    hud->DamageGauge = gauge->AddComponent<Image>();
    return hud;
  }

  // Moves a car held still by the test (kinematic) to the point t of the way from lane node `lane` of
  // interface a to that of interface b, facing from the one to the other turned by `turn` degrees.
  void Place(Object* car, int a, int b, float t, int lane = 0, float turn = 0) {
    const Vector3 pa = track->GetInterface(a)->GetMatchingRaceLineNode(lane)->position();
    const Vector3 pb = track->GetInterface(b)->GetMatchingRaceLineNode(lane)->position();
    Vector3 heading = pb - pa;
    heading.y = 0;
    car->GetComponent<Rigidbody>()->SetIsKinematic(true);
    car->transform()->SetPositionAndRotation(
        pa + (pb - pa) * t + Vector3(0, 0.5f, 0),
        Quaternion::AngleAxis(turn, Vector3::up) * Quaternion::LookRotation(heading.normalized()));
  }
  int Next(int i) const { return (i + 1) % track->GetInterfaceCount(); }
  int Prev(int i) const { return (i + track->GetInterfaceCount() - 1) % track->GetInterfaceCount(); }

  void Drive() {
    sequence->current(RaceSequence::COUNTDOWN);
    sequence->current(RaceSequence::DRIVE);
  }
  void Step(int steps = 1) { engine->loop().RunFrames(steps); }
  void Seconds(float s) { Step(static_cast<int>(s / kStep + 0.5f)); }

  FixedRaceGarage garage;  // outlives the engine
  std::unique_ptr<Engine> engine;
  RaceTrackManager* track = nullptr;
  RaceSequenceManager* sequence = nullptr;
};

}  // namespace game::testing
