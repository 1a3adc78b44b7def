#pragma once
// Ambient traffic around the player's car: a small pool of cars made from templates after the spawn,
// and while the race drives, every few seconds one of them placed on the first interface of the track
// model beyond a spawn distance from the player (and clear of the other pooled cars), on a forward lane
// or, with a set probability, on an oncoming one. The cars follow the waypoint chain of their lane
// (the track's WaypointsContainer) with the vehicle package's light driver and drop back into the pool
// when far from the player or at a raised road block, beyond which none is placed either. Random draws
// come from the shared source, so a seed repeats the traffic.
// On the track model's object; the race switches it on at the countdown when the challenge has traffic.
#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <string>
#include <vector>

namespace engine {
class Transform;
}

namespace game {

class TrafficManager : public engine::Component {
 public:
  static constexpr float kFirstPoolCarDelay = 0.2f;  // seconds after the spawn
  static constexpr float kPoolCarSpacing = 0.05f;    // seconds between pool cars
  static constexpr float kSpawnRaise = 0.2f;         // metres above interface 0 where pool cars are made
  static constexpr float kPlacementRay = 500.0f;     // metres of ray below a lane for the ground
  static constexpr float kRoadBlockReach = 15.0f;   // metres from a raised road block where a car turns off

  int targetTrafficNumbers = 3;
  std::vector<engine::Ref<engine::Object>> carPool;
  bool poolCreated = false;  // CreateCarPool ran (at the spawn)
  int spawnCounter = 0;
  std::vector<std::string> carTemplate;  // picked at random
  float spawnDistance = 100.0f;          // metres
  float despawnDistance = 100.0f;        // metres
  float minTimeBetweenSpawns = 5.0f;     // seconds
  float randomSpawnVariance = 5.0f;      // seconds
  float minDistanceBetweenSpawns = 30.0f;  // metres
  float ratioReverse = 0.0f;             // 0 … 1
  float forwardSpeed = 19.0f;            // m/s of a car on a forward lane
  float oncomingSpeed = 19.0f;           // m/s of a car on an oncoming lane

  // Hooks CreateCarPool onto the race's SPAWN (the component may still be off then).
  void Awake() override;
  void OnDestroy() override;
  void Start() override;
  void FixedUpdate() override;

  void CreateCarPool();
  void AddCarInPool();
  engine::Object* SpawnTrafficCar();
  void SpawnNewTraffic();
  // Places the first idle pooled car on a lane; interfId is the interface of that lane node.
  void InitiateTrafficCar(const engine::Vector3& position, const engine::Quaternion& rotation, bool reverse,
                          int interfId = 0);
  bool isCloseToOtherCars(const engine::Vector3& pos) const;
  // A car that has come to a raised road block leaves the road there: back into the pool.
  void ReturnCarsAtRoadBlocks();
  int currentCarInterface() const { return currentCarInterface_; }

 private:
  engine::Ref<engine::Transform> playerCarRef_;
  float poolCreationTimer_ = 0.0f;
  float spawnTimer_ = 0.0f;
  float nextSpawnRandom_ = 0.0f;
  int currentCarInterface_ = 0;
  engine::CallbackId spawnHook_ = 0;
};

}  // namespace game
