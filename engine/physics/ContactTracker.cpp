#include "engine/physics/ContactTracker.h"

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>

namespace engine {
namespace {

// Components that hear about a collider's contacts: those of its object and, when the collider moves
// with a body on another object (`body`), those of the body's object; only those with a contact
// callback of their own. Switched on or not: the list is kept while the objects' components stay the
// same, and each send asks who is live.
void CollectReceivers(Object* own, Object* body, std::vector<Ref<Component>>& out) {
  out.clear();
  auto collect = [&out](Object* object) {
    if (!object) return;
    const int count = object->componentCount();
    for (int i = 0; i < count; ++i)
      if (Component* c = object->GetComponentAt(i); c && (c->lifecycle().hooks & kContactHooks)) out.emplace_back(c);
  };
  collect(own);
  collect(body);
}

}  // namespace

void ContactTracker::BeginStep() {
  current_.clear();
  currentIndex_.clear();
}

ContactTracker::Touch* ContactTracker::FindCurrent(const Key& key) {
  if (current_.size() > kIndexFrom) {
    const auto found = currentIndex_.find(key);
    return found == currentIndex_.end() ? nullptr : &current_[found->second];
  }
  for (Touch& touch : current_)
    if (MakeKey(touch.a, touch.b) == key) return &touch;
  return nullptr;
}

void ContactTracker::IndexCurrent() {
  currentIndex_.clear();
  if (current_.size() <= kIndexFrom) return;
  for (std::size_t i = 0; i < current_.size(); ++i) currentIndex_.emplace(MakeKey(current_[i].a, current_[i].b), i);
}

ContactTracker::Touch& ContactTracker::Report(Collider* a, Collider* b, bool trigger) {
  const Key key = MakeKey(a, b);
  if (Touch* known = FindCurrent(key)) return *known;
  Touch& touch = current_.emplace_back();
  touch.a = a;
  touch.b = b;
  touch.trigger = trigger;
  if (current_.size() == kIndexFrom + 1) IndexCurrent();
  else if (current_.size() > kIndexFrom + 1) currentIndex_.emplace(key, current_.size() - 1);
  return touch;
}

// Shared, so a send keeps its list even when one of its callbacks makes the next send rebuild it.
std::shared_ptr<const ContactTracker::Receivers> ContactTracker::ReceiversOf(Collider* collider) {
  Object* own = collider->gameObject();
  const Rigidbody* rb = collider->attachedRigidbody();
  Object* body = rb && rb->gameObject() != own ? rb->gameObject() : nullptr;
  CachedReceivers& cached = receivers_[collider];
  const bool fresh = cached.list && cached.own == own && own && cached.ownStamp == own->componentsStamp() &&
                     cached.body == body && (!body || cached.bodyStamp == body->componentsStamp());
  if (!fresh) {
    auto list = std::make_shared<Receivers>();
    CollectReceivers(own, body, *list);
    cached = {own, own ? own->componentsStamp() : 0, body, body ? body->componentsStamp() : 0, std::move(list)};
  }
  return cached.list;
}

void ContactTracker::SendTrigger(Collider* self, Collider* other, int which) {
  const std::shared_ptr<const Receivers> receivers = ReceiversOf(self);
  for (const Ref<Component>& ref : *receivers) {
    Component* c = ref.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    if (which == 0) c->OnTriggerEnter(other);
    else if (which == 1) c->OnTriggerStay(other);
    else c->OnTriggerExit(other);
  }
}

void ContactTracker::SendCollision(Collider* self, const Collision& collision) {
  const std::shared_ptr<const Receivers> receivers = ReceiversOf(self);
  for (const Ref<Component>& ref : *receivers) {
    Component* c = ref.get();
    if (c && c->isActiveAndEnabled()) c->OnCollisionEnter(collision);
  }
}

void ContactTracker::Deliver() {
  // Snapshots: callbacks may switch objects off, which removes pairs while we walk. The lists are kept
  // from step to step so that a step allocates nothing for its trigger pairs.
  std::vector<TriggerSnapshot>& triggerTouches = triggerSnapshot_;
  triggerTouches.clear();
  std::vector<std::pair<Key, Touch>> collisionTouches;
  for (const Touch& touch : current_) {
    const Key key = MakeKey(touch.a, touch.b);
    if (touch.trigger) triggerTouches.push_back({key, touch.a, touch.b});
    else collisionTouches.emplace_back(key, touch);
  }

  // Exits: pairs inside last step and not now, in the order they entered.
  std::vector<std::pair<Collider*, Collider*>>& exits = exitSnapshot_;
  exits.clear();
  for (auto it = triggerOrder_.begin(); it != triggerOrder_.end();) {
    const Touch* now = FindCurrent(*it);
    if (!now || !now->trigger) {
      const Touch& last = triggerPairs_.at(*it);
      exits.emplace_back(last.a, last.b);
      triggerPairs_.erase(*it);
      it = triggerOrder_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto [a, b] : exits) {
    SendTrigger(a, b, 2);
    SendTrigger(b, a, 2);
  }

  // Pairs end during delivery only through Forget (a callback switching a collider off); while none
  // has, every pair of this step is known to be inside without looking it up again.
  const std::uint64_t forgetsBefore = forgets_;
  auto stillInside = [&](const Key& key) { return forgets_ == forgetsBefore || triggerPairs_.count(key) > 0; };
  for (const TriggerSnapshot& touch : triggerTouches) {
    if (triggerPairs_.count(touch.key)) continue;
    if (forgets_ != forgetsBefore && !FindCurrent(touch.key)) continue;  // ended by a callback
    Touch inside;
    inside.a = touch.a;
    inside.b = touch.b;
    inside.trigger = true;
    triggerPairs_.emplace(touch.key, inside);
    triggerOrder_.push_back(touch.key);
    SendTrigger(touch.a, touch.b, 0);
    if (stillInside(touch.key)) SendTrigger(touch.b, touch.a, 0);
  }
  for (const TriggerSnapshot& touch : triggerTouches) {
    if (!stillInside(touch.key)) continue;
    SendTrigger(touch.a, touch.b, 1);
    if (stillInside(touch.key)) SendTrigger(touch.b, touch.a, 1);
  }

  std::unordered_map<Key, char, KeyHash> stillTouching;
  for (auto& [key, touch] : collisionTouches) {
    if (!FindCurrent(key)) continue;
    stillTouching.emplace(key, 0);
    if (collisionPairs_.count(key)) continue;
    collisionPairs_.emplace(key, 0);

    Collision seenFromA;
    seenFromA.collider = touch.b;
    seenFromA.rigidbody = touch.b->attachedRigidbody();
    seenFromA.gameObject = touch.b->gameObject();
    seenFromA.transform = touch.b->transform();
    seenFromA.relativeVelocity = touch.relativeVelocityOfBSeenFromA;
    seenFromA.contacts = touch.contactsSeenFromA;

    Collision seenFromB;
    seenFromB.collider = touch.a;
    seenFromB.rigidbody = touch.a->attachedRigidbody();
    seenFromB.gameObject = touch.a->gameObject();
    seenFromB.transform = touch.a->transform();
    seenFromB.relativeVelocity = -touch.relativeVelocityOfBSeenFromA;
    for (const ContactPoint& p : touch.contactsSeenFromA)
      seenFromB.contacts.push_back({p.point, -p.normal, p.otherCollider, p.thisCollider, p.separation});

    Ref<Collider> a(touch.a), b(touch.b);
    SendCollision(touch.a, seenFromA);
    if (a && b && collisionPairs_.count(key)) SendCollision(touch.b, seenFromB);
  }
  std::erase_if(collisionPairs_, [&](const auto& entry) { return !stillTouching.count(entry.first); });
}

void ContactTracker::Forget(Collider* collider) {
  ++forgets_;
  std::vector<std::pair<Collider*, Collider*>> exits;
  for (auto it = triggerOrder_.begin(); it != triggerOrder_.end();) {
    if (it->a == collider || it->b == collider) {
      const Touch& last = triggerPairs_.at(*it);
      exits.emplace_back(last.a, last.b);
      triggerPairs_.erase(*it);
      it = triggerOrder_.erase(it);
    } else {
      ++it;
    }
  }
  std::erase_if(collisionPairs_, [&](const auto& e) { return e.first.a == collider || e.first.b == collider; });
  if (std::erase_if(current_, [&](const Touch& t) { return t.a == collider || t.b == collider; }) > 0) IndexCurrent();
  for (auto [a, b] : exits) {
    SendTrigger(a, b, 2);
    SendTrigger(b, a, 2);
  }
  receivers_.erase(collider);
}

void ContactTracker::Clear() {
  ++forgets_;
  receivers_.clear();
  current_.clear();
  currentIndex_.clear();
  triggerPairs_.clear();
  triggerOrder_.clear();
  collisionPairs_.clear();
}

}  // namespace engine
