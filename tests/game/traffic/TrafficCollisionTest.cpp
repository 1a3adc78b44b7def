// A traffic car is a body the player's car can hit: the hit counts for a delivery's damage.
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "tests/game/driving/DrivingWorld.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using testing::DrivingWorld;

TEST(TrafficCollision, CountsForTheDeliveryDamage) {
  DrivingWorld world(std::string("CoastRoad_ManagerA"), ChallengeType::DELIVERY);
  world.garage.challenge.endChallengeInterface = 300;
  world.garage.challenge.lapNumber = 0;
  world.garage.challenge.targetScore = 500;
  world.MakeHud();
  PlayerCarController* player = world.MakePlayer(3, 0);
  world.Step(100);
  world.Drive();
  ASSERT_EQ(player->damageTaken, 0.0f);

  // A kinematic traffic car, as the templates make it, driving into the standing car head on.
  Transform* car = player->transform();
  Object* traffic = Object::Create("Traffic car 0");
  traffic->SetLayer(Layers::Traffic);
  traffic->AddComponent<Rigidbody>()->SetIsKinematic(true);
  BoxCollider* box = traffic->AddComponent<BoxCollider>();
  box->SetSize({1.8f, 1.4f, 4.3f});
  box->SetCenter({0, 0.7f, 0});
  Vector3 at = car->position() + car->forward() * 15.0f;
  traffic->transform()->SetPositionAndRotation(at, car->rotation());
  for (int i = 0; i < 100 && player->damageTaken == 0.0f; ++i) {
    at -= car->forward() * (10.0f * DrivingWorld::kStep);
    traffic->transform()->SetPosition(at);
    world.Step(1);
  }
  EXPECT_GT(player->damageTaken, 0.0f);
}

}  // namespace
}  // namespace game
