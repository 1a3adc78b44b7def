/*
 * Checks which RaceTrackManager the static instance() returns as models are created, destroyed and
 * deactivated, and that GetTrackData treats a null reference like the car's own transform. The
 * instance tests depend on call order, since each lookup can settle which model later lookups
 * return.
 */
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "game/track/RaceTrackManager.h"

#include "TrackRings.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using testing::Lane;
using testing::StraightRing;

TEST(RaceTrackManagerInstance, IsFoundLazilyAndFoundAgainAfterTheModelIsDestroyed) {
  Engine engine;
  EXPECT_EQ(RaceTrackManager::instance(), nullptr);
  Object* first = Object::Create("Track A");
  RaceTrackManager* a = first->AddComponent<RaceTrackManager>();
  Object* second = Object::Create("Track B");
  RaceTrackManager* b = second->AddComponent<RaceTrackManager>();
  // Both models are alive at this first lookup since they were added, and the earlier null result
  // must not stick.
  EXPECT_EQ(RaceTrackManager::instance(), a);
  Object::DestroyImmediate(first);
  EXPECT_EQ(RaceTrackManager::instance(), b);
  Object::DestroyImmediate(second);
  EXPECT_EQ(RaceTrackManager::instance(), nullptr);
  Object* third = Object::Create("Track C");
  RaceTrackManager* c = third->AddComponent<RaceTrackManager>();
  EXPECT_EQ(RaceTrackManager::instance(), c);
}

TEST(RaceTrackManagerInstance, KeepsTheHeldModelWhileItLives) {
  Engine engine;
  Object* first = Object::Create("Track A");
  RaceTrackManager* a = first->AddComponent<RaceTrackManager>();
  EXPECT_EQ(RaceTrackManager::instance(), a);
  // A model made later, earlier in the search order or not, does not take over.
  Object* second = Object::Create("Track B");
  second->AddComponent<RaceTrackManager>();
  // Even with its object inactive, the model already held must still be returned.
  first->SetActive(false);
  EXPECT_EQ(RaceTrackManager::instance(), a);
}

TEST(RaceTrackManagerFrames, TheCarItselfAndNoReferenceGiveTheSameAnswer) {
  Engine engine;
  RaceTrackManager track;
  StraightRing(track, 0, 100, 10, {Lane(0.25f), Lane(0.75f)});
  Object* car = Object::Create("Car");
  // The road spans x = -4 to 4, so the car is 5 m from one wall and 3 m from the other.
  car->transform()->SetPosition(Vector3(1, 0.3f, 25));
  for (float heading : {0.0f, 60.0f, 120.0f, 180.0f, 270.0f}) {
    car->transform()->SetRotation(Quaternion::AngleAxis(heading, Vector3::up));
    RaceTrackManager_TrackData none, self;
    bool backwardsNone = track.GetTrackData(3, *car->transform(), none, nullptr);
    bool backwardsSelf = track.GetTrackData(3, *car->transform(), self, car->transform());
    EXPECT_EQ(backwardsNone, backwardsSelf) << heading;
    // 270 degrees is exactly side-on and must count as forwards, hence the strict bounds.
    EXPECT_EQ(backwardsNone, heading > 90.0f && heading < 270.0f) << heading;
    EXPECT_EQ(none.LeftWallDistance, self.LeftWallDistance);
    EXPECT_EQ(none.Direction, self.Direction);
    // Left follows the travel direction: 1 - (-4) = 5 forwards, 4 - 1 = 3 backwards.
    EXPECT_FLOAT_EQ(none.LeftWallDistance, backwardsNone ? 3.0f : 5.0f) << heading;
  }
}

}  // namespace
}  // namespace game
