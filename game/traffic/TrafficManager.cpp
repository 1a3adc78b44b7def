/*
 * Fills a pool of cars step by step after the spawn event and recycles them on the track around
 * the player. FixedUpdate drives it all: it grows the pool, finds the player, takes back cars at
 * road blocks, tries a placement when the spawn timer is due and then updates the player's
 * interface. SpawnNewTraffic picks the spot and direction, and InitiateTrafficCar readies an idle
 * car and switches it on. An inactive object is what marks a pool car as free, so there is no
 * separate list of idle cars.
 */
#include "game/traffic/TrafficManager.h"

#include "engine/core/Object.h"
#include "engine/core/PrefabRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/vehicle/VehiclePhysics.h"
#include "engine/vehicle/VehicleSceneManager.h"
#include "engine/vehicle/WaypointDriver.h"
#include "game/race/RaceSequenceManager.h"
#include "game/track/RaceTrackManager.h"
#include "game/track/RoadBlocksManager.h"
#include "game/track/WaypointsContainer.h"
#include "game/traffic/TrafficCar.h"

namespace game {
using namespace engine;

void TrafficManager::Awake() {
  if (RaceSequenceManager* sequence = RaceSequenceManager::instance) {
    spawnHook_ = sequence->onSpawnEvent.Add([this] { CreateCarPool(); });
  }
}

void TrafficManager::OnDestroy() {
  if (RaceSequenceManager* sequence = RaceSequenceManager::instance) sequence->onSpawnEvent.Remove(spawnHook_);
}

// The first attempt comes on the first step of the drive.
void TrafficManager::Start() { spawnTimer_ = minTimeBetweenSpawns; }

// Makes no car itself; it only resets the counters, and FixedUpdate then adds the cars one at a
// time.
void TrafficManager::CreateCarPool() {
  spawnCounter = 0;
  poolCreationTimer_ = kFirstPoolCarDelay;
  carPool.clear();
  poolCreated = true;
}

Object* TrafficManager::SpawnTrafficCar() {
  if (carTemplate.empty()) return nullptr;
  // The index is only valid if Range leaves out its upper bound, since size() is one past the last
  // template.
  const std::string& name = carTemplate[static_cast<std::size_t>(Random::Default().Range(0, static_cast<int>(carTemplate.size())))];
  RaceTrackManager* track = gameObject()->GetComponent<RaceTrackManager>();
  const RaceTrackManager_TrackInterface* first = track ? track->GetInterface(0) : nullptr;
  const Vector3 at = (first ? first->position() : Vector3::zero) + Vector3(0, kSpawnRaise, 0);
  return Instantiate(name, at, Quaternion::identity);
}

void TrafficManager::AddCarInPool() {
  Object* car = SpawnTrafficCar();
  if (!car) {
    Log::Error("No traffic car template to make a pool car from");
    return;
  }
  // Switched off at once, because InitiateTrafficCar takes only inactive cars.
  car->SetActive(false);
  car->SetName("Traffic car " + std::to_string(carPool.size()));
  if (TrafficCar* traffic = car->GetComponent<TrafficCar>()) traffic->disableDistance = despawnDistance;
  carPool.emplace_back(car);
}

bool TrafficManager::isCloseToOtherCars(const Vector3& pos) const {
  for (const Ref<Object>& car : carPool) {
    // Idle cars count too, at the place where they lie.
    if (car && Vector3::Distance(car->transform()->position(), pos) < minDistanceBetweenSpawns) {
      Log::Info("too close");
      return true;
    }
  }
  return false;
}

void TrafficManager::SpawnNewTraffic() {
  RaceTrackManager* track = gameObject()->GetComponent<RaceTrackManager>();
  if (!track || !playerCarRef_) return;
  // Drawn once for the attempt, so the whole search looks for a single direction.
  const bool reverse = Random::Default().Value() <= ratioReverse;
  const int n = track->GetInterfaceCount();
  const Vector3 player = playerCarRef_->position();
  const RoadBlocksManager* blocks = RoadBlocksManager::instance();
  for (int i = 0; i < n; ++i) {
    // Starts at the player's interface and wraps round the ring: with 20 interfaces, 18 + 3 gives
    // 21 and so 1. One subtraction is enough while currentCarInterface_ is below n.
    int k = currentCarInterface_ + i;
    if (k >= n) k -= n;
    if (blocks && blocks->IsRoadClosedAt(k)) return;  // no traffic comes from beyond a closed road
    const RaceTrackManager_TrackInterface* at = track->GetInterface(k);
    // The distance is a straight line, not a way along the road, so a stretch that loops back near
    // the player is passed over as well.
    if (!at || Vector3::Distance(at->position(), player) <= spawnDistance || isCloseToOtherCars(at->position())) continue;
    for (int node = 0; node < at->raceLineNodeCount(); ++node) {
      const RaceTrackManager_RaceLineNode* lane = at->GetRaceLineNode(node);
      if (lane->reverse() == reverse) {
        InitiateTrafficCar(lane->position(), at->rotation(), reverse, k);
        break;
      }
    }
    return;  // the first interface taken ends the search, car or not
  }
}

void TrafficManager::InitiateTrafficCar(const Vector3& position, const Quaternion& rotation, bool reverse, int interfId) {
  Object* car = nullptr;
  for (const Ref<Object>& pooled : carPool) {
    if (pooled && !pooled->activeSelf()) {
      car = pooled.get();
      break;
    }
  }
  if (!car) {
    Log::Error("No car available in object pool");
    return;
  }
  WaypointDriver* driver = car->GetComponent<WaypointDriver>();
  if (!driver) driver = car->AddComponent<WaypointDriver>();
  Transform* t = car->transform();
  RaycastHit hit;
  // Starts 1 m above the lane point so that a road surface level with it or slightly higher is
  // still hit from above.
  if (Physics::Raycast(position + Vector3::up, Vector3::down, hit, kPlacementRay, LayerMask(1u << Layers::Default))) {
    t->SetPosition(hit.point);
  } else {
    Log::WarningFrom(car->name(), "Trying to place car out of road");
  }
  t->SetRotation(rotation);
  const WaypointsContainer* chains = gameObject()->GetComponent<WaypointsContainer>();
  const RaceTrackManager* track = gameObject()->GetComponent<RaceTrackManager>();
  const int n = track ? track->GetInterfaceCount() : 0;
  driver->reverse = reverse;
  driver->currentWaypoint = interfId + 1;  // the waypoint of the next interface ahead
  driver->cruiseSpeed = reverse ? oncomingSpeed : forwardSpeed;
  if (reverse) {
    t->Rotate(Vector3::up, 180.0f, Space::World);
    // The reverse chain starts at the highest interface: with 10 interfaces, interface 3 is at 10
    // - 1 - 3 = 6. This index and the forward one both count on one waypoint per interface in the
    // chain.
    driver->currentWaypoint = n - 1 - interfId;  // in the reverse chain: this interface's own waypoint
  }
  if (chains) driver->waypoints = reverse ? chains->waypointsRev : chains->waypoints;
  // The forward index of the last interface is n, one past the chain, hence the wrap. The chain is
  // handed over first because the index counts within it.
  driver->currentWaypoint = driver->WrappedWaypoint(driver->currentWaypoint);
  // Moves the car 1 m back along its own heading. The half turn has been made by now, so this
  // holds for oncoming cars too.
  t->SetPosition(t->position() - t->forward());
  // Comes last, so TrafficCar::OnEnable and the driver start with the place, chain and speed
  // already set.
  car->SetActive(true);
}

void TrafficManager::FixedUpdate() {
  const float dt = Time::fixedDeltaTime();
  if (poolCreated && spawnCounter < targetTrafficNumbers) {
    if (poolCreationTimer_ > 0.0f) {
      poolCreationTimer_ -= dt;
    } else {
      // Counting down and adding happen in different steps: with a 0.02 s step, 0.05 falls to
      // -0.01 in three steps and the fourth adds the next car.
      poolCreationTimer_ = kPoolCarSpacing;
      AddCarInPool();
      // Counts attempts, not cars, so a missing template ends after targetTrafficNumbers errors
      // instead of logging on every step.
      ++spawnCounter;
    }
  }
  if (!playerCarRef_) {
    if (VehiclePhysics* player = VehicleSceneManager::Instance().activePlayerVehicle()) playerCarRef_ = player->transform();
  }
  if (!playerCarRef_) return;
  // Comes before the placement so that a car freed here can be used again in the same step.
  ReturnCarsAtRoadBlocks();
  RaceSequenceManager* sequence = RaceSequenceManager::instance;
  if (sequence && sequence->current() == RaceSequence::DRIVE) {
    spawnTimer_ += dt;
    // With the default values the gap is 5 s plus a draw of up to 5 s. The extra is 0 until the
    // first attempt, and the timer stands still outside DRIVE.
    if (spawnTimer_ >= minTimeBetweenSpawns + nextSpawnRandom_) {
      spawnTimer_ = 0.0f;
      nextSpawnRandom_ = Random::Default().Range(0.0f, randomSpawnVariance);
      SpawnNewTraffic();
    }
  }
  if (const RaceTrackManager* track = gameObject()->GetComponent<RaceTrackManager>()) {
    const int section = track->GetInterfaceNear(playerCarRef_->position(), currentCarInterface_);
    // When no interface is found the last known one stays, and it also serves as the starting hint
    // for the next lookup.
    if (section != -1) currentCarInterface_ = section;
  }
}

void TrafficManager::ReturnCarsAtRoadBlocks() {
  const RoadBlocksManager* blocks = RoadBlocksManager::instance();
  if (!blocks) return;
  for (const Ref<Object>& car : carPool) {
    if (car && car->activeSelf() && blocks->IsRaisedBlockNear(car->transform()->position(), kRoadBlockReach)) {
      // Runs TrafficCar::OnDisable, which also clears a brake zone limit the car may still carry.
      car->SetActive(false);
    }
  }
}

}  // namespace game
