/*
 * Keeps the lists of registered colliders and bodies and passes stepping, gravity, layer rules and
 * contact delivery on to one shared Impl. Components register through the add and remove methods,
 * which largely just mark what changed; joining colliders to bodies waits for the next sync.
 * OnFixedStep simulates, then OnFixedStepContacts gathers the touches and sends the callbacks. The
 * lists hold plain pointers to components, so a component has to be removed before it is
 * destroyed.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/PhysicsWorldImpl.h"

#include <algorithm>

namespace engine {
namespace {
Engine* g_cachedEngine = nullptr;
PhysicsWorld* g_cachedWorld = nullptr;
}  // namespace

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
  // The cache is global and outlives the world. Left filled, it would match a new Engine created
  // at the same address, and Current would return a destroyed world.
  if (g_cachedWorld == this) {
    g_cachedWorld = nullptr;
    g_cachedEngine = nullptr;
  }
  // Whatever is still registered (objects normally leave first) is taken out before the simulation goes.
  for (auto& p : impl_->colliders) impl_->RemoveOwnObject(p.get());
  for (Rigidbody* rb : impl_->bodies) {
    if (rb->state().inWorld) impl_->world.removeRigidBody(rb->state().body.get());
    // The Bullet body belongs to the Rigidbody and lives on; a cleared inWorld keeps the
    // Rigidbody's destructor from calling RemoveBody on this world.
    rb->state().inWorld = false;
  }
}

PhysicsWorld* PhysicsWorld::Current() {
  Engine* engine = Engine::Current();
  if (!engine) return nullptr;
  if (engine == g_cachedEngine && g_cachedWorld) return g_cachedWorld;
  PhysicsWorld* world = engine->loop().GetSystem<PhysicsWorld>();
  if (!world) world = engine->loop().AddSystem(std::make_unique<PhysicsWorld>(), SystemOrder::Physics);
  g_cachedEngine = engine;
  g_cachedWorld = world;
  return world;
}

void PhysicsWorld::OnFixedStep() {
  const float dt = Time::fixedDeltaTime();
  if (dt > 0.0f) impl_->Step(dt);
}

void PhysicsWorld::OnFixedStepContacts() {
  impl_->GatherContacts();
  impl_->contacts.Deliver();
}

Vector3 PhysicsWorld::gravity() const { return FromBullet(impl_->world.getGravity()); }

void PhysicsWorld::SetGravity(const Vector3& gravity) {
  impl_->world.setGravity(ToBullet(gravity));
  for (Rigidbody* rb : impl_->bodies) {
    // Bullet's world hands its new gravity to the active bodies it holds, overwriting their own,
    // so bodies that opted out go back to zero.
    if (!rb->useGravity()) rb->bulletBody()->setGravity(btVector3(0, 0, 0));
    rb->bulletBody()->activate(true);
  }
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  // Both layers index the matrix and serve as bit positions in its rows, so values outside 0 to
  // Layers::Count - 1 must stop here.
  if (layerA < 0 || layerA >= Layers::Count || layerB < 0 || layerB >= Layers::Count) {
    Log::Error("IgnoreLayerCollision: layer out of range ({}, {})", layerA, layerB);
    return;
  }
  impl_->layers.SetIgnore(layerA, layerB, ignore);
  impl_->riding.MarkDirty();
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
  if (layerA < 0 || layerA >= Layers::Count || layerB < 0 || layerB >= Layers::Count) return false;
  return impl_->layers.Ignored(layerA, layerB);
}

void PhysicsWorld::SyncTransforms() { impl_->Sync(); }

long PhysicsWorld::stepCount() const { return impl_->steps; }

void PhysicsWorld::AddCollider(Collider* collider) {
  if (impl_->Find(collider)) return;
  auto proxy = std::make_unique<ColliderProxy>();
  proxy->collider = collider;
  collider->SetProxy(proxy.get());
  impl_->colliders.push_back(std::move(proxy));
  impl_->attachmentsDirty = true;
}

void PhysicsWorld::RemoveCollider(Collider* collider) {
  // Trigger contacts end first, while the collider is still whole.
  impl_->contacts.Forget(collider);
  auto& list = impl_->colliders;
  // Forget runs trigger exit callbacks, which may themselves add or remove colliders, so the
  // search starts only after it has returned.
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p->collider == collider; });
  if (it == list.end()) return;
  impl_->Detach(it->get());
  collider->SetProxy(nullptr);
  // followingBodies holds plain pointers to proxies, so the entry goes before list.erase destroys
  // the proxy.
  std::erase(impl_->followingBodies, it->get());
  list.erase(it);
}

void PhysicsWorld::ColliderChanged(Collider* collider) {
  if (ColliderProxy* proxy = impl_->Find(collider)) {
    proxy->shapeDirty = true;
    proxy->attachmentPending = true;  // a trigger flag change moves it between body and own object
    impl_->attachmentsDirty = true;
    proxy->inWorld = false;
    impl_->Detach(proxy);
  }
}

void PhysicsWorld::AddBody(Rigidbody* body) {
  if (std::find(impl_->bodies.begin(), impl_->bodies.end(), body) != impl_->bodies.end()) return;
  BodyState& state = body->state();
  impl_->bodies.push_back(body);
  impl_->AddBodyToWorld(state);
  state.inWorld = true;
  state.childrenDirty = true;
  impl_->MarkAttachmentsPending(body->transform());
}

void PhysicsWorld::RemoveBody(Rigidbody* body) {
  auto& list = impl_->bodies;
  auto it = std::find(list.begin(), list.end(), body);
  if (it == list.end()) return;
  BodyState& state = body->state();
  // Its colliders become static (or join a body further up) at the next sync.
  for (ColliderProxy* child : std::vector<ColliderProxy*>(state.children)) impl_->Detach(child);
  // Goes through every collider, not just the children, so that no proxy keeps pointing at this
  // BodyState, which the Rigidbody owns and may destroy right after.
  for (auto& p : impl_->colliders) {
    if (p->body == &state) {
      impl_->Detach(p.get());
      p->body = nullptr;
      p->attachmentPending = true;
    }
  }
  state.children.clear();
  impl_->world.removeRigidBody(state.body.get());
  impl_->riding.MarkDirty();
  state.inWorld = false;
  list.erase(it);
  impl_->attachmentsDirty = true;
}

void PhysicsWorld::BodyChanged(Rigidbody* body) {
  if (std::find(impl_->bodies.begin(), impl_->bodies.end(), body) == impl_->bodies.end()) return;
  body->state().flagsDirty = true;
}

// Bullet stores the bare pointer and does not own the action, so the caller must remove it before
// destroying it.
void PhysicsWorld::AddAction(btActionInterface* action) { impl_->world.addAction(action); }
void PhysicsWorld::RemoveAction(btActionInterface* action) { impl_->world.removeAction(action); }
btDiscreteDynamicsWorld* PhysicsWorld::bulletWorld() { return &impl_->world; }

Collider* PhysicsWorld::ColliderOf(const void* collisionObject, int childIndex) const {
  return ColliderAt(Sim(static_cast<const btCollisionObject*>(collisionObject)), childIndex);
}

}  // namespace engine
