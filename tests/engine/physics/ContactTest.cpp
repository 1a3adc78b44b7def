#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace engine {
namespace {
using testing::ContactJournal;
using testing::PhysicsScene;
using Entries = std::vector<std::string>;

// A trigger box on the road and a small body sliding through it along x at 5 m/s: the body (1 m)
// overlaps the 2 m box from x = -1.5 to 1.5, i.e. for 0.6 s.
struct TriggerPass : PhysicsScene {
  Object* zone = Box("Zone", {0, 1, 0}, {2, 2, 2}, true);
  ContactJournal* zoneJournal = zone->AddComponent<ContactJournal>();
  Object* mover = Box("Mover", {-3, 1, 0}, {1, 1, 1});
  Rigidbody* body = Body(mover);
  ContactJournal* moverJournal = mover->AddComponent<ContactJournal>();

  TriggerPass() { body->SetVelocity({5, 0, 0}); }

  // Steps until the mover is well inside the box.
  void StepInside() {
    for (int i = 0; i < 100 && mover->transform()->position().x < 0.0f; ++i) Steps(1);
  }
};

int Count(const Entries& entries, const std::string& entry) {
  return static_cast<int>(std::count(entries.begin(), entries.end(), entry));
}

TEST(Trigger, EnterOnceStayEveryStepInsideExitOnce) {
  TriggerPass scene;
  Entries seen;
  int stepsInside = 0;
  for (int step = 0; step < 60; ++step) {
    // A step's contacts are those of the poses it started from.
    const float x = scene.mover->transform()->position().x;
    scene.Steps(1);
    Entries now = scene.zoneJournal->Take();
    // The body's faces are within the box exactly while |x| < 1.5 (shapes meet at the faces).
    if (std::fabs(x) < 1.45f) {
      ++stepsInside;
      EXPECT_EQ(Count(now, "stay Mover"), 1) << "at x = " << x;
    }
    if (std::fabs(x) > 1.6f) {
      EXPECT_EQ(Count(now, "stay Mover"), 0) << "at x = " << x;
    }
    seen.insert(seen.end(), now.begin(), now.end());
  }
  EXPECT_GT(stepsInside, 25);
  EXPECT_EQ(Count(seen, "enter Mover"), 1);
  EXPECT_EQ(Count(seen, "exit Mover"), 1);
  const auto enter = std::find(seen.begin(), seen.end(), "enter Mover");
  const auto exit = std::find(seen.begin(), seen.end(), "exit Mover");
  EXPECT_LT(enter, exit);
  EXPECT_EQ(*(enter + 1), "stay Mover") << "the step that enters also stays";
  // The other side hears the same story about the zone.
  const Entries other = scene.moverJournal->Take();
  EXPECT_EQ(Count(other, "enter Zone"), 1);
  EXPECT_EQ(Count(other, "exit Zone"), 1);
  EXPECT_EQ(Count(other, "stay Zone"), Count(seen, "stay Mover"));
}

TEST(Trigger, ObjectSwitchedOffInsideLeavesOnceAndComesBackWithAnEnter) {
  TriggerPass scene;
  scene.body->SetVelocity(Vector3::zero);
  scene.mover->transform()->SetPosition({0, 1, 0});
  scene.Steps(3);
  EXPECT_EQ(Count(scene.zoneJournal->Take(), "enter Mover"), 1);

  scene.mover->SetActive(false);
  EXPECT_EQ(scene.zoneJournal->Take(), Entries{"exit Mover"}) << "the exit comes as the object goes";
  scene.moverJournal->Take();
  scene.Steps(5);
  EXPECT_TRUE(scene.zoneJournal->Take().empty());
  EXPECT_TRUE(scene.moverJournal->Take().empty()) << "a switched-off object hears nothing";

  scene.mover->SetActive(true);
  scene.Steps(1);
  EXPECT_EQ(scene.zoneJournal->Take(), (Entries{"enter Mover", "stay Mover"}));
}

TEST(Trigger, DestroyedObjectInsideLeavesExactlyOnce) {
  TriggerPass scene;
  scene.StepInside();
  scene.zoneJournal->Take();
  Object::Destroy(scene.mover);  // at the end of the frame, after this frame's contacts
  scene.Steps(3);
  EXPECT_EQ(scene.zoneJournal->Take(), (Entries{"stay Mover", "exit Mover"}));
}

TEST(Trigger, SwitchingTheTriggerOffEndsTheContactForTheBody) {
  TriggerPass scene;
  scene.StepInside();
  scene.moverJournal->Take();
  scene.zone->GetComponent<BoxCollider>()->SetEnabled(false);
  EXPECT_EQ(scene.moverJournal->Take(), Entries{"exit Zone"});
  scene.Steps(2);
  EXPECT_TRUE(scene.moverJournal->Take().empty());
}

TEST(Trigger, CarTriggerLayerSensesCarBodiesButNotTheRoad) {
  PhysicsScene scene;
  PhysicsScene::Road(50.0f);
  // A car-like body resting on the road carries a trigger box reaching down into the road.
  Object* car = PhysicsScene::Box("Car", {0, 0.6f, 0}, {2, 1, 4});
  car->SetLayer(Layers::Car);
  PhysicsScene::Body(car, 1000.0f, true);
  Object* sensor = PhysicsScene::Box("Sensor", {0, 0.6f, 6}, {4, 3, 8}, true);
  sensor->SetLayer(LayerMask::NameToLayer("Car Trigger"));
  sensor->transform()->SetParent(car->transform());
  auto* journal = sensor->AddComponent<ContactJournal>();
  // Another car in front, inside the sensor.
  Object* other = PhysicsScene::Box("Other", {0, 0.6f, 7}, {2, 1, 4});
  other->SetLayer(Layers::Car);
  PhysicsScene::Body(other, 1000.0f, true);
  scene.Steps(3);
  const Entries seen = journal->Take();
  EXPECT_EQ(Count(seen, "enter Other"), 1);
  EXPECT_EQ(Count(seen, "enter Road"), 0);
  EXPECT_EQ(Count(seen, "enter Car"), 0) << "a body never senses itself";

  // Switching the other car to a layer the matrix keeps away from the sensor ends the contact.
  other->SetLayer(Layers::Road);
  scene.Steps(2);
  EXPECT_EQ(Count(journal->Take(), "exit Other"), 1);
}

// Many pairs in one step (more than a step usually has): each still enters once, stays every step
// and leaves once.
TEST(Trigger, ManyPairsInOneStepEachEnterStayAndExitOnce) {
  PhysicsScene scene;
  Object* zone = PhysicsScene::Box("Zone", {0, 0, 0}, {60, 4, 4}, true);
  auto* journal = zone->AddComponent<ContactJournal>();
  std::vector<Object*> movers;
  for (int i = 0; i < 24; ++i) {
    movers.push_back(PhysicsScene::Box("Mover " + std::to_string(i), {-27.5f + 2.4f * i, 0, 0}, {1, 1, 1}));
    PhysicsScene::Body(movers.back());
  }
  scene.Steps(3);
  Entries seen = journal->Take();
  for (int i = 0; i < 24; ++i) {
    const std::string name = "Mover " + std::to_string(i);
    EXPECT_EQ(Count(seen, "enter " + name), 1) << name;
    EXPECT_EQ(Count(seen, "stay " + name), 3) << name;
  }
  for (int i = 0; i < 24; i += 2) movers[i]->SetActive(false);
  scene.Steps(1);
  seen = journal->Take();
  EXPECT_EQ(Count(seen, "exit Mover 0"), 1);
  EXPECT_EQ(Count(seen, "stay Mover 0"), 0);
  EXPECT_EQ(Count(seen, "stay Mover 1"), 1);
  EXPECT_EQ(Count(seen, "exit Mover 1"), 0);
}

// Volumes riding a body are kept out of the broadphase; they must still meet everything a volume
// meets: triangle meshes, static zones, other bodies and other riding volumes, but not their own body.
TEST(Trigger, RidingVolumeSensesMeshesZonesBodiesAndOtherRidingVolumes) {
  PhysicsScene scene;
  PhysicsScene::Road(50.0f, 0.0f, Layers::Default);
  auto car = [](const std::string& name, const Vector3& at) {
    Object* body = PhysicsScene::Box("Car " + name, at, {1, 1, 1});
    PhysicsScene::Body(body);
    Object* sensor = Object::Create("Sensor " + name);
    sensor->transform()->SetParent(body->transform(), false);
    auto* sphere = sensor->AddComponent<SphereCollider>();
    sphere->SetRadius(3.0f);
    sphere->SetIsTrigger(true);
    return sensor->AddComponent<ContactJournal>();
  };
  ContactJournal* a = car("A", {0, 1, 0});
  ContactJournal* b = car("B", {20, 1, 0});
  PhysicsScene::Box("Zone", {0, 1, 3.5f}, {2, 2, 2}, true);
  scene.Steps(1);
  Entries seen = a->Take();
  EXPECT_EQ(Count(seen, "enter Road"), 1) << "a mesh reaching into the sphere";
  EXPECT_EQ(Count(seen, "enter Zone"), 1) << "a static trigger zone";
  EXPECT_EQ(Count(seen, "enter Car A"), 0) << "a body never senses itself";
  EXPECT_EQ(Count(seen, "enter Sensor B"), 0);
  b->Take();

  // B comes near enough for the two spheres to overlap, but neither body reaches the other's sphere.
  Object::Find("Car B")->transform()->SetPosition({5.5f, 1, 0});
  scene.Steps(1);
  seen = a->Take();
  EXPECT_EQ(Count(seen, "enter Sensor B"), 1);
  EXPECT_EQ(Count(seen, "enter Car B"), 0);
  EXPECT_EQ(Count(b->Take(), "enter Sensor A"), 1) << "both volumes hear of it";

  // Asked for, casts hit riding volumes too.
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({-10, 1, 0}, Vector3::right, hit, Physics::kInfinity, LayerMask::Everything(), true));
  EXPECT_EQ(hit.collider->gameObject()->name(), "Sensor A");
  EXPECT_NEAR(hit.point.x, -3.0f, 1e-3f);
  ASSERT_TRUE(Physics::Raycast({-10, 1, 0}, Vector3::right, hit));
  EXPECT_EQ(hit.collider->gameObject()->name(), "Car A") << "not unless asked";
  ASSERT_TRUE(Physics::SphereCast({-10, 1, 0}, 0.5f, Vector3::right, hit, Physics::kInfinity,
                                  LayerMask::Everything(), true));
  EXPECT_EQ(hit.collider->gameObject()->name(), "Sensor A");
}

// Only components with a contact callback of their own are called; one inherited from a base counts.
class InheritedJournal : public ContactJournal {};

TEST(Trigger, CallbacksInheritedFromABaseAreDelivered) {
  TriggerPass scene;
  auto* inherited = scene.zone->AddComponent<InheritedJournal>();
  scene.StepInside();
  EXPECT_EQ(Count(inherited->Take(), "enter Mover"), 1);
  EXPECT_EQ(Count(scene.zoneJournal->Take(), "enter Mover"), 1);
}

// The components that hear a collider's contacts are kept from step to step; they must follow the
// components added and removed between steps, on the collider's object and on its body's object.
TEST(Trigger, ComponentsAddedOrRemovedWhileInsideHearFromTheNextStep) {
  TriggerPass scene;
  scene.StepInside();
  scene.zoneJournal->Take();
  auto* late = scene.zone->AddComponent<ContactJournal>();
  scene.Steps(1);
  EXPECT_EQ(late->Take(), Entries{"stay Mover"}) << "a pair already inside brings no enter";
  EXPECT_EQ(scene.zoneJournal->Take(), Entries{"stay Mover"});

  Object::DestroyImmediate(scene.zoneJournal);
  scene.Steps(1);
  EXPECT_EQ(late->Take(), Entries{"stay Mover"});

  // A body added above a volume's object: the body's object now hears the volume's contacts too.
  Object* holder = PhysicsScene::Box("Holder", {0, 30, 0}, {1, 1, 1});
  auto* holderJournal = holder->AddComponent<ContactJournal>();
  scene.zone->transform()->SetParent(holder->transform());
  scene.Steps(1);
  EXPECT_TRUE(holderJournal->Take().empty()) << "no body yet: the holder is only a parent";
  PhysicsScene::Body(holder, 1.0f, false)->SetIsKinematic(true);
  scene.Steps(1);
  EXPECT_EQ(Count(holderJournal->Take(), "stay Mover"), 1);
  auto* holderLate = holder->AddComponent<ContactJournal>();
  scene.Steps(1);
  EXPECT_EQ(Count(holderLate->Take(), "stay Mover"), 1) << "added to the body's object";
}

// A callback that switches another object off before that object's enter of the same step is delivered:
// the object left the world, so its volume hears no enter (and no exit) about it.
class SwitchOffOnExit : public Component {
 public:
  Object* target = nullptr;
  void OnTriggerExit(Collider*) override {
    if (target) target->SetActive(false);
    target = nullptr;
  }
};

TEST(Trigger, ObjectSwitchedOffByAnEarlierCallbackOfTheStepNeverEnters) {
  TriggerPass scene;
  scene.body->SetVelocity(Vector3::zero);
  scene.mover->transform()->SetPosition({0, 1, 0});
  scene.Steps(1);
  Object* other = PhysicsScene::Box("Other Zone", {20, 1, 0}, {2, 2, 2}, true);
  auto* otherJournal = other->AddComponent<ContactJournal>();
  Object* late = PhysicsScene::Box("Late", {40, 1, 0}, {1, 1, 1});
  PhysicsScene::Body(late);
  scene.zone->AddComponent<SwitchOffOnExit>()->target = late;
  scene.Steps(1);
  // In one step the mover leaves the zone (whose exit switches Late off) and Late arrives in the other zone.
  scene.mover->transform()->SetPosition({-10, 1, 0});
  late->transform()->SetPosition({20, 1, 0});
  scene.Steps(2);
  EXPECT_EQ(Count(scene.zoneJournal->Take(), "exit Mover"), 1);
  EXPECT_FALSE(late->activeSelf());
  EXPECT_TRUE(otherJournal->Take().empty());
}

// Callbacks that change the components of the object being called and end its pair (switching the other
// object off or destroying it) while its receivers are walked: the exit arrives at once, to the new
// component too, and nothing freed is touched.
class Meddler : public Component {
 public:
  ContactJournal* added = nullptr;
  bool destroyOther = false;
  void OnTriggerStay(Collider* other) override {
    if (added) return;
    added = gameObject()->AddComponent<ContactJournal>();
    if (destroyOther) Object::DestroyImmediate(other->gameObject());
    else other->gameObject()->SetActive(false);
  }
};

// Counts without looking at the other collider, which may be gone when it is called after the meddler.
class Tally : public Component {
 public:
  int exits = 0;
  void OnTriggerExit(Collider*) override { ++exits; }
};

TEST(Trigger, CallbacksChangingComponentsOrDestroyingTheOtherMidDeliveryAreSafe) {
  for (const bool destroy : {false, true}) {
    TriggerPass scene;
    scene.body->SetVelocity(Vector3::zero);
    scene.mover->transform()->SetPosition({0, 1, 0});
    auto* meddler = scene.zone->AddComponent<Meddler>();
    meddler->destroyOther = destroy;
    auto* tally = scene.zone->AddComponent<Tally>();  // called after the meddler
    scene.Steps(2);
    ASSERT_NE(meddler->added, nullptr);
    const Entries heard = scene.zoneJournal->Take();
    EXPECT_EQ(Count(heard, "enter Mover"), 1) << destroy;
    EXPECT_EQ(Count(heard, "exit Mover"), 1) << destroy;
    EXPECT_EQ(meddler->added->Take(), Entries{"exit Mover"}) << destroy;
    EXPECT_EQ(tally->exits, 1) << destroy;
    scene.Steps(2);
    EXPECT_TRUE(scene.zoneJournal->Take().empty()) << "the pair is over";
  }
}

// Writes down every trigger callback in a list kept outside the objects, so what an object heard
// outlives it.
class SharedJournal : public Component {
 public:
  Entries* heard = nullptr;
  void OnTriggerEnter(Collider* other) override { Write("enter", other); }
  void OnTriggerStay(Collider* other) override { Write("stay", other); }
  void OnTriggerExit(Collider* other) override { Write("exit", other); }

 private:
  void Write(const char* call, Collider* other) {
    heard->push_back(gameObject()->name() + " " + call + " " + other->gameObject()->name());
  }
};

enum class Ending { DestroyObject, DestroyCollider, SwitchOff };

// Its first exit ends the target's part in the world at once.
class EndOnExit : public Component {
 public:
  Object* target = nullptr;
  Ending ending = Ending::DestroyObject;
  void OnTriggerExit(Collider*) override {
    Object* t = std::exchange(target, nullptr);
    if (!t) return;
    if (ending == Ending::DestroyObject) Object::DestroyImmediate(t);
    else if (ending == Ending::DestroyCollider) Object::DestroyImmediate(t->GetComponent<BoxCollider>());
    else t->SetActive(false);
  }
};

// A small body inside two zones, which it entered A first, then B (so their exits come in that order).
struct TwoZones : PhysicsScene {
  Entries heard;
  Object* zoneA = Zone("Zone A", {0, 1, 0});
  Object* zoneB = Zone("Zone B", {1.5f, 1, 0});
  Object* mover = Box("Mover", {-0.6f, 1, 0}, {0.2f, 0.2f, 0.2f});

  TwoZones() {
    Body(mover);
    mover->AddComponent<SharedJournal>()->heard = &heard;
    Steps(2);
    mover->transform()->SetPosition({0.75f, 1, 0});
    Steps(2);
  }
  Object* Zone(const std::string& name, const Vector3& at) {
    Object* zone = Box(name, at, {2, 2, 2}, true);
    zone->AddComponent<SharedJournal>()->heard = &heard;
    return zone;
  }
};

// A collider that leaves the world while the exits of a step (or of another collider leaving) are being
// delivered, some of them about it: those exits reach both sides as it leaves (like those of its pairs
// still inside), once, and nothing freed is touched.
TEST(Trigger, ColliderEndedByAnEarlierExitOfTheSameDeliveryHearsItsOwnExitsAsItLeaves) {
  struct Case {
    const char* what;
    bool moverDestroyedFirst;  // else the mover moves out of both zones
    bool endZoneB;             // else zone A's exit ends the mover
    Ending ending;
    Entries heard;
  };
  const Entries inOrder{"Zone A exit Mover", "Mover exit Zone A", "Zone B exit Mover", "Mover exit Zone B"};
  const Entries zoneBFirst{"Zone A exit Mover", "Zone B exit Mover", "Mover exit Zone B", "Mover exit Zone A"};
  const Case cases[] = {
      {"moves out, the mover destroyed", false, false, Ending::DestroyObject, inOrder},
      {"moves out, the mover's collider removed", false, false, Ending::DestroyCollider, inOrder},
      {"moves out, the mover switched off", false, false, Ending::SwitchOff, inOrder},
      {"moves out, zone B destroyed", false, true, Ending::DestroyObject, zoneBFirst},
      {"destroyed, zone B destroyed", true, true, Ending::DestroyObject, zoneBFirst},
      {"destroyed, zone B's collider removed", true, true, Ending::DestroyCollider, zoneBFirst},
  };
  for (const Case& c : cases) {
    TwoZones scene;
    ASSERT_EQ(Count(scene.heard, "Mover enter Zone B"), 1) << c.what;
    scene.heard.clear();
    auto* ender = scene.zoneA->AddComponent<EndOnExit>();
    ender->target = c.endZoneB ? scene.zoneB : scene.mover;
    ender->ending = c.ending;
    if (c.moverDestroyedFirst) {
      Object::DestroyImmediate(scene.mover);
    } else {
      scene.mover->transform()->SetPosition({-10, 1, 0});
    }
    scene.Steps(2);
    EXPECT_EQ(scene.heard, c.heard) << c.what;
    scene.heard.clear();
    scene.Steps(2);
    EXPECT_TRUE(scene.heard.empty()) << c.what << ": the pairs are over";
  }
}

TEST(Trigger, ReportsWhichPartOfABodyIsInside) {
  PhysicsScene scene;
  Object* car = PhysicsScene::Box("Car", {0, 1, 0}, {2, 1, 4});
  PhysicsScene::Body(car);
  Object* bumper = PhysicsScene::Box("Bumper", {0, 1, 2.5f}, {2, 0.5f, 1});
  bumper->transform()->SetParent(car->transform());
  auto* carJournal = car->AddComponent<ContactJournal>();
  auto* bumperJournal = bumper->AddComponent<ContactJournal>();
  // A sphere trigger that reaches the bumper only.
  Object* zone = Object::Create("Zone");
  zone->transform()->SetPosition({0, 1, 4.5f});
  auto* sphere = zone->AddComponent<SphereCollider>();
  sphere->SetRadius(1.8f);  // down to z 2.7: into the bumper, 0.7 m short of the body
  sphere->SetIsTrigger(true);
  auto* zoneJournal = zone->AddComponent<ContactJournal>();
  scene.Steps(1);
  EXPECT_EQ(zoneJournal->Take(), (Entries{"enter Bumper", "stay Bumper"}));
  EXPECT_EQ(bumperJournal->Take(), (Entries{"enter Zone", "stay Zone"}));
  EXPECT_EQ(carJournal->Take(), (Entries{"enter Zone", "stay Zone"})) << "the body's object hears about its parts";
}

TEST(Trigger, CollisionMatrixCanBeChanged) {
  PhysicsScene scene;
  Object* zone = PhysicsScene::Box("Zone", {0, 0, 0}, {4, 4, 4}, true);
  zone->SetLayer(Layers::Traffic);
  auto* journal = zone->AddComponent<ContactJournal>();
  Object* mover = PhysicsScene::Box("Mover", {0, 0, 0}, {1, 1, 1});
  PhysicsScene::Body(mover);
  Physics::IgnoreLayerCollision(Layers::Traffic, Layers::Default);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(Layers::Default, Layers::Traffic));
  scene.Steps(2);
  EXPECT_TRUE(journal->Take().empty());
  Physics::IgnoreLayerCollision(Layers::Traffic, Layers::Default, false);
  scene.Steps(1);
  EXPECT_EQ(journal->Take(), (Entries{"enter Mover", "stay Mover"}));
}

TEST(Collision, ImpactReportsApproachSpeedAlongTheNormalToBothSides) {
  PhysicsScene scene;
  Object* wall = PhysicsScene::Box("Wall", {0, 1, 10}, {20, 4, 1});
  auto* wallJournal = wall->AddComponent<ContactJournal>();
  Object* crate = PhysicsScene::Box("Crate", {0, 1, 0}, {1, 1, 1});
  Rigidbody* body = PhysicsScene::Body(crate, 50.0f);
  auto* crateJournal = crate->AddComponent<ContactJournal>();
  body->SetVelocity({0, 0, 12});
  scene.Steps(60);

  ASSERT_EQ(crateJournal->collisions.size(), 1u);
  const Collision& hit = crateJournal->collisions[0];
  EXPECT_EQ(hit.gameObject, wall);
  EXPECT_EQ(hit.rigidbody, nullptr);
  ASSERT_GT(hit.contactCount(), 0);
  const ContactPoint& contact = hit.GetContact(0);
  EXPECT_EQ(contact.thisCollider, crate->GetComponent<BoxCollider>());
  EXPECT_EQ(contact.otherCollider, wall->GetComponent<BoxCollider>());
  EXPECT_TRUE(Vector3::ApproxEqual(contact.normal, Vector3::back, 1e-3f)) << "pushes the crate back";
  EXPECT_NEAR(std::fabs(Vector3::Dot(hit.relativeVelocity, contact.normal)), 12.0f, 1.2f);
  EXPECT_NEAR(contact.point.z, 9.5f, 0.1f);

  ASSERT_EQ(wallJournal->collisions.size(), 1u);
  const Collision& seenByWall = wallJournal->collisions[0];
  EXPECT_EQ(seenByWall.gameObject, crate);
  EXPECT_EQ(seenByWall.GetContact(0).thisCollider, wall->GetComponent<BoxCollider>());
  EXPECT_TRUE(Vector3::ApproxEqual(seenByWall.GetContact(0).normal, Vector3::forward, 1e-3f));
  EXPECT_TRUE(Vector3::ApproxEqual(seenByWall.relativeVelocity, -hit.relativeVelocity, 1e-4f));
  EXPECT_LT(crate->transform()->position().z, 9.6f) << "the wall stopped it";
}

TEST(Collision, RestingContactEntersOnceOnly) {
  PhysicsScene scene;
  PhysicsScene::Road(10.0f);
  Object* crate = PhysicsScene::Box("Crate", {0, 1, 0}, {1, 1, 1});
  PhysicsScene::Body(crate, 10.0f, true);
  auto* journal = crate->AddComponent<ContactJournal>();
  scene.Steps(100);
  EXPECT_EQ(journal->Take(), Entries{"collision Road"});
  EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.05f);
}

}  // namespace
}  // namespace engine
