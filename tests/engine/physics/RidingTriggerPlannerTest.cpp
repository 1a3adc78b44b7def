#include "engine/physics/internal/RidingTriggerPlanner.h"

#include "tests/engine/physics/PhysicsScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

using Touches = std::vector<std::string>;

// The planner on a collision world of the test's own, with the simulation objects made by hand as the
// scene sync makes them: riding triggers outside the broadphase, what they may sense inside it. The
// colliders of an engine scene that is never stepped only give the touches their names.
class PlannerWorld {
 public:
  ~PlannerWorld() {
    while (world_.getNumCollisionObjects() > 0) world_.removeCollisionObject(world_.getCollisionObjectArray()[0]);
  }

  // A box of half extents `half` at `at`, on `layer`, standing for a static collider.
  ColliderProxy* StaticBox(const std::string& name, int layer, const btVector3& half, const btVector3& at) {
    ColliderProxy* proxy = Proxy(name, layer, std::make_unique<btBoxShape>(half), at);
    world_.addCollisionObject(proxy->object.get());
    return proxy;
  }

  // A flat square of triangles, `half` metres from its centre each way, at height y.
  ColliderProxy* Mesh(const std::string& name, int layer, float half, float y) {
    auto mesh = std::make_unique<btTriangleMesh>();
    mesh->addTriangle({-half, y, -half}, {-half, y, half}, {half, y, half});
    mesh->addTriangle({-half, y, -half}, {half, y, half}, {half, y, -half});
    auto shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
    meshes_.push_back(std::move(mesh));
    ColliderProxy* proxy = Proxy(name, layer, std::move(shape), {0, 0, 0});
    world_.addCollisionObject(proxy->object.get());
    return proxy;
  }

  struct Part {
    std::string name;
    btVector3 half;
    btVector3 offset;
    bool turned = false;  // a quarter turn about y within the body
  };
  // A body on `layer` made of box parts; its object carries them as children of one compound.
  BodyState* Body(const std::string& prefix, int layer, const std::vector<Part>& parts, const btVector3& at) {
    auto body = std::make_unique<BodyState>();
    for (const Part& part : parts) {
      ColliderProxy* child = Proxy(prefix + " " + part.name, layer, std::make_unique<btBoxShape>(part.half), at);
      child->body = body.get();
      child->childIndex = static_cast<int>(body->children.size());
      const btQuaternion turn = part.turned ? btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI) : btQuaternion::getIdentity();
      body->compound.addChildShape(btTransform(turn, part.offset), child->shape.get());
      body->children.push_back(child);
    }
    body->sim = {nullptr, body.get(), true, 1u << layer, false};
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(&body->compound);
    object->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    object->setUserPointer(&body->sim);
    world_.addCollisionObject(object.get());
    bodyObjects_.push_back(std::move(object));
    bodies_.push_back(std::move(body));
    return bodies_.back().get();
  }
  btCollisionObject* ObjectOf(const BodyState* body) {
    for (auto& object : bodyObjects_)
      if (object->getUserPointer() == &body->sim) return object.get();
    return nullptr;
  }

  // A sphere trigger riding `body`, kept out of the world as the simulation keeps it.
  ColliderProxy* Riding(const std::string& name, int layer, float radius, const btVector3& at, BodyState* body) {
    ColliderProxy* proxy = Proxy(name, layer, std::make_unique<btSphereShape>(radius), at);
    proxy->body = body;
    proxy->sim.body = body;
    proxy->sim.trigger = true;
    proxy->outsideBroadphase = true;
    planner_.Add(proxy);
    return proxy;
  }

  static void Move(ColliderProxy* proxy, const btVector3& at) {
    proxy->object->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
  }
  void Remove(ColliderProxy* proxy) { world_.removeCollisionObject(proxy->object.get()); }

  RidingTriggerPlanner& planner() { return planner_; }
  CollisionFilter& filter() { return filter_; }

  // One pass, as "trigger > other", sorted.
  Touches Pass() {
    world_.updateAabbs();  // the simulation brings the broadphase boxes up to date before the pass
    TriggerTouches touches;
    planner_.FindTouches(world_, filter_, touches);
    Touches named;
    for (const auto& [a, b] : touches) named.push_back(a->gameObject()->name() + " > " + b->gameObject()->name());
    std::sort(named.begin(), named.end());
    return named;
  }

 private:
  ColliderProxy* Proxy(const std::string& name, int layer, std::unique_ptr<btCollisionShape> shape, const btVector3& at) {
    auto proxy = std::make_unique<ColliderProxy>();
    proxy->collider = Object::Create(name)->AddComponent<BoxCollider>();
    proxy->shape = std::move(shape);
    proxy->object = std::make_unique<btCollisionObject>();
    proxy->object->setCollisionShape(proxy->shape.get());
    proxy->object->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    proxy->sim = {proxy.get(), nullptr, false, 1u << layer, false};
    proxy->object->setUserPointer(&proxy->sim);
    proxies_.push_back(std::move(proxy));
    return proxies_.back().get();
  }

  testing::PhysicsScene scene_;
  // Kept before the world, so the world lets go of the objects before they go.
  std::vector<std::unique_ptr<btTriangleMesh>> meshes_;
  std::vector<std::unique_ptr<ColliderProxy>> proxies_;
  std::vector<std::unique_ptr<BodyState>> bodies_;
  std::vector<std::unique_ptr<btCollisionObject>> bodyObjects_;
  btDefaultCollisionConfiguration configuration_;
  btCollisionDispatcher dispatcher_{&configuration_};
  btDbvtBroadphase broadphase_;
  btCollisionWorld world_{&dispatcher_, &broadphase_, &configuration_};
  CollisionFilter filter_;
  RidingTriggerPlanner planner_;
};

const Touches kNone;

// A target met pass after pass while it overlaps, and no more once it has moved away: the parts' frames
// are placed again every pass, never kept from the one before.
TEST(RidingTriggerPlanner, ATargetIsTouchedWhileItOverlapsAndNotOnceItLeaves) {
  PlannerWorld w;
  BodyState* car = w.Body("Car", Layers::Car, {{"hull", {1, 0.5f, 2}, {0, 0, 0}}}, {0, 1, 0});
  w.Riding("Sensor", Layers::CarTrigger, 5.0f, {0, 1, 0}, car);
  ColliderProxy* box = w.StaticBox("Box", Layers::Traffic, {1, 1, 1}, {10, 1, 0});  // 4 m beyond the reach
  struct Step {
    float x;  // where the box is for the pass
    Touches touches;
  };
  const Step steps[] = {
      {10.0f, kNone},
      {5.5f, {"Sensor > Box"}},  // entering: its face 0.5 m inside the sphere
      {3.0f, {"Sensor > Box"}},  // staying
      {-3.0f, {"Sensor > Box"}},  // across to the other side
      {6.5f, kNone},             // leaving: 0.5 m clear
  };
  for (const Step& step : steps) {
    PlannerWorld::Move(box, {step.x, 1, 0});
    EXPECT_EQ(w.Pass(), step.touches) << "box at x " << step.x;
  }
}

// A body is met part by part, each part where the body's frame and its own offset and turn put it; the
// trigger never meets the body it rides.
TEST(RidingTriggerPlanner, ABodyIsMetPartByPartAndNeverTheTriggersOwn) {
  PlannerWorld w;
  BodyState* car = w.Body("Car", Layers::Car, {{"hull", {1, 0.5f, 2}, {0, 0, 0}}}, {0, 1, 0});
  w.Riding("Sensor", Layers::CarTrigger, 4.0f, {0, 1, 0}, car);
  // A bar 6 m long, 5 m behind its cab, turned a quarter within the body so that it lies along z.
  BodyState* other = w.Body("Truck", Layers::Car,
                            {{"cab", {1, 1, 1}, {0, 0, 0}}, {"bar", {3, 0.2f, 0.2f}, {0, 0, -5}, true}}, {0, 1, 20});
  btCollisionObject* truck = w.ObjectOf(other);
  struct Pose {
    const char* what;
    float z;
    bool halfTurned;  // the whole body turned half round about y
    Touches touches;
  };
  const Pose poses[] = {
      {"far ahead", 20, false, kNone},
      {"the bar's end 2 m ahead (lying along x it would stay 4.8 m off)", 10, false, {"Sensor > Truck bar"}},
      {"the cab 3.5 m ahead, the bar through the sphere", 4.5f, false, {"Sensor > Truck bar", "Sensor > Truck cab"}},
      {"behind, turned: the bar ahead of the cab, 2 m off", -10, true, {"Sensor > Truck bar"}},
  };
  for (const Pose& pose : poses) {
    const btQuaternion turn = pose.halfTurned ? btQuaternion(btVector3(0, 1, 0), SIMD_PI) : btQuaternion::getIdentity();
    truck->setWorldTransform(btTransform(turn, {0, 1, pose.z}));
    EXPECT_EQ(w.Pass(), pose.touches) << pose.what;
  }
}

// A mesh is met through the simulation's contact query, and only where the trigger reaches it.
TEST(RidingTriggerPlanner, AMeshIsMetWhereTheTriggerReachesIt) {
  PlannerWorld w;
  BodyState* car = w.Body("Car", Layers::Car, {{"hull", {1, 0.5f, 2}, {0, 0, 0}}}, {0, 3, 0});
  ColliderProxy* sensor = w.Riding("Sensor", Layers::Traffic, 2.0f, {0, 3, 0}, car);
  w.Mesh("Ground", Layers::Default, 50.0f, 0.0f);
  EXPECT_EQ(w.Pass(), kNone);
  PlannerWorld::Move(sensor, {0, 1.5f, 0});
  EXPECT_EQ(w.Pass(), (Touches{"Sensor > Ground"}));
  PlannerWorld::Move(sensor, {80, 1.5f, 0});  // level with it, beyond its edge
  EXPECT_EQ(w.Pass(), kNone);
}

// The plan rests on the world's objects, their layers and the collision matrix. An object joining the
// world is found without being told; a changed layer or matrix is seen once the plan is marked stale.
TEST(RidingTriggerPlanner, AStalePlanIsMadeAgain) {
  PlannerWorld w;
  BodyState* car = w.Body("Car", Layers::Car, {{"hull", {1, 0.5f, 2}, {0, 0, 0}}}, {0, 1, 0});
  w.Riding("Sensor", Layers::CarTrigger, 5.0f, {0, 1, 0}, car);
  ColliderProxy* cone = w.StaticBox("Cone", Layers::Default, {0.5f, 0.5f, 0.5f}, {3, 1, 0});
  EXPECT_EQ(w.Pass(), kNone) << "the car trigger layer does not sense the default layer";

  w.StaticBox("Van", Layers::Traffic, {1, 1, 1}, {-3, 1, 0});
  EXPECT_EQ(w.Pass(), (Touches{"Sensor > Van"})) << "joined the world after the plan was made";

  cone->sim.layerBits = 1u << Layers::Traffic;
  w.planner().MarkDirty();
  EXPECT_EQ(w.Pass(), (Touches{"Sensor > Cone", "Sensor > Van"})) << "moved onto a sensed layer";

  w.filter().SetIgnore(Layers::CarTrigger, Layers::Traffic, true);
  w.planner().MarkDirty();
  EXPECT_EQ(w.Pass(), kNone) << "the matrix no longer lets them meet";

  w.filter().SetIgnore(Layers::CarTrigger, Layers::Traffic, false);
  w.Remove(cone);
  w.planner().MarkDirty();
  EXPECT_EQ(w.Pass(), (Touches{"Sensor > Van"})) << "left the world";
}

// Several triggers: each senses by its own layer (not by what any of them senses), riding triggers
// meet each other only as the matrix allows and each such pair once, and a removed trigger takes
// only itself out of the plan.
TEST(RidingTriggerPlanner, SeveralTriggersSenseEachByItsOwnLayer) {
  PlannerWorld w;
  BodyState* a = w.Body("A", Layers::Car, {{"hull", {1, 0.5f, 2}, {0, 0, 0}}}, {0, 1, 0});
  BodyState* b = w.Body("B", Layers::Car, {{"hull", {1, 0.5f, 2}, {0, 0, 0}}}, {8, 1, 0});
  ColliderProxy* sensorA = w.Riding("Sensor A", Layers::CarTrigger, 7.5f, {0, 1, 0}, a);
  w.Riding("Sensor B", Layers::CarTrigger, 7.5f, {8, 1, 0}, b);
  // Also riding B, on a layer that senses every layer; over the cone, clear of both hulls.
  w.Riding("Zone", Layers::Traffic, 2.5f, {4, 1, 0}, b);
  w.StaticBox("Cone", Layers::Default, {0.5f, 0.5f, 0.5f}, {4, 1, 0});
  // The car trigger layer senses car bodies, not the default layer nor itself; the zone senses
  // sensor A and the cone, but not sensor B, which rides the same body.
  EXPECT_EQ(w.Pass(), (Touches{"Sensor A > B hull", "Sensor A > Zone", "Sensor B > A hull", "Zone > Cone"}))
      << "a pair of riding triggers is reported once, from the one added first";

  w.filter().SetIgnore(Layers::CarTrigger, Layers::CarTrigger, false);
  w.planner().MarkDirty();
  EXPECT_EQ(w.Pass(), (Touches{"Sensor A > B hull", "Sensor A > Sensor B", "Sensor A > Zone", "Sensor B > A hull",
                               "Zone > Cone"}));

  w.planner().Remove(sensorA);
  EXPECT_EQ(w.Pass(), (Touches{"Sensor B > A hull", "Zone > Cone"}));
}

}  // namespace
}  // namespace engine
