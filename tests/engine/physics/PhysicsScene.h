#pragma once
// Small scenes for the physics tests: an engine stepping one fixed step per frame, a flat road, boxes,
// and a component that writes down every contact callback it hears.
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <memory>
#include <string>
#include <vector>

namespace engine::testing {

class ContactJournal : public Component {
 public:
  std::vector<std::string> entries;
  std::vector<Collision> collisions;

  void OnTriggerEnter(Collider* other) override { entries.push_back("enter " + other->gameObject()->name()); }
  void OnTriggerStay(Collider* other) override { entries.push_back("stay " + other->gameObject()->name()); }
  void OnTriggerExit(Collider* other) override { entries.push_back("exit " + other->gameObject()->name()); }
  void OnCollisionEnter(const Collision& collision) override {
    entries.push_back("collision " + collision.gameObject->name());
    collisions.push_back(collision);
  }
  std::vector<std::string> Take() {
    auto out = std::move(entries);
    entries.clear();
    return out;
  }
};

struct PhysicsScene {
  std::unique_ptr<Engine> engine;

  PhysicsScene() {
    GameLoopSettings settings;
    settings.frameTime = 0.02;  // one fixed step per frame
    engine = std::make_unique<Engine>(settings);
    Time::SetFixedDeltaTime(0.02f);
  }

  void Steps(int n) { engine->loop().RunFrames(n); }

  // A flat square of road, `half` metres from the centre each way, top at height y.
  static Object* Road(float half, float y = 0.0f, int layer = 2) {
    Object* road = Object::Create("Road");
    road->SetLayer(layer);
    auto* mesh = road->AddComponent<MeshCollider>();
    mesh->SetMesh({{-half, y, -half}, {-half, y, half}, {half, y, half}, {half, y, -half}}, {0, 1, 2, 0, 2, 3});
    return road;
  }

  static Object* Box(const std::string& name, const Vector3& position, const Vector3& size, bool trigger = false) {
    Object* box = Object::Create(name);
    box->transform()->SetPosition(position);
    auto* collider = box->AddComponent<BoxCollider>();
    collider->SetSize(size);
    collider->SetIsTrigger(trigger);
    return box;
  }

  // A free body: a box that gravity leaves alone unless asked.
  static Rigidbody* Body(Object* object, float mass = 1.0f, bool gravity = false) {
    auto* body = object->AddComponent<Rigidbody>();
    body->SetMass(mass);
    body->SetUseGravity(gravity);
    body->SetAngularDrag(0.0f);
    return body;
  }
};

}  // namespace engine::testing
