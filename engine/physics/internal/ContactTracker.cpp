#include "engine/physics/internal/ContactTracker.h"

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

// Finds a pair in a list walked while short and indexed once long.
template <typename T, typename KeyOf, typename Index, typename Key>
inline T* FindPair(std::vector<T>& list, const Index& index, std::size_t indexFrom, const Key& key, KeyOf keyOf) {
  if (list.size() <= indexFrom) {
    for (T& item : list)
      if (keyOf(item) == key) return &item;
    return nullptr;
  }
  const auto found = index.find(key);
  return found == index.end() ? nullptr : &list[found->second];
}

}  // namespace

void ContactTracker::BeginStep() {
  current_.clear();
  if (!currentIndex_.empty()) currentIndex_.clear();
}

ContactTracker::Touch* ContactTracker::FindCurrent(const Key& key) {
  return FindPair(current_, currentIndex_, kIndexFrom, key, [](const Touch& t) { return MakeKey(t.a, t.b); });
}

void ContactTracker::IndexCurrent() {
  currentIndex_.clear();
  if (current_.size() <= kIndexFrom) return;
  for (std::size_t i = 0; i < current_.size(); ++i) currentIndex_.emplace(MakeKey(current_[i].a, current_[i].b), i);
}

ContactTracker::Inside* ContactTracker::FindInside(const Key& key) {
  return FindPair(inside_, insideIndex_, kIndexFrom, key, [](const Inside& p) { return p.key; });
}

void ContactTracker::IndexInside() {
  insideIndex_.clear();
  if (inside_.size() <= kIndexFrom) return;
  for (std::size_t i = 0; i < inside_.size(); ++i) insideIndex_.emplace(inside_[i].key, i);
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

void ContactTracker::Retire(std::unique_ptr<const Receivers> list) {
  if (list) retired_.push_back(std::move(list));
}

// Asked for every send, so the check that the kept list still holds stays small; rebuilding is apart.
inline const ContactTracker::Receivers& ContactTracker::ReceiversOf(Collider* collider, CachedReceivers& cached) {
  Object* own = collider->gameObject();
  const Rigidbody* rb = collider->attachedRigidbody();
  Object* body = rb && rb->gameObject() != own ? rb->gameObject() : nullptr;
  if (cached.list && cached.own == own && own && cached.ownStamp == own->componentsStamp() && cached.body == body &&
      (!body || cached.bodyStamp == body->componentsStamp())) {
    return *cached.list;
  }
  return Rebuild(own, body, cached);
}

const ContactTracker::Receivers& ContactTracker::Rebuild(Object* own, Object* body, CachedReceivers& cached) {
  auto list = std::make_unique<Receivers>();
  CollectReceivers(own, body, *list);
  Retire(std::move(cached.list));
  cached = {own, own ? own->componentsStamp() : 0, body, body ? body->componentsStamp() : 0, std::move(list)};
  return *cached.list;
}

template <ContactTracker::TriggerCall call>
inline void ContactTracker::SendTrigger(Collider* self, CachedReceivers& receivers, Collider* other) {
  // The list stays whole while its callbacks run (see Retire); the cache entry itself may not.
  const Receivers& list = ReceiversOf(self, receivers);
  for (const Ref<Component>& ref : list) {
    Component* c = ref.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    if constexpr (call == TriggerCall::Enter) c->OnTriggerEnter(other);
    else if constexpr (call == TriggerCall::Stay) c->OnTriggerStay(other);
    else c->OnTriggerExit(other);
  }
}

void ContactTracker::SendCollision(Collider* self, const Collision& collision) {
  const Receivers& list = ReceiversOf(self, CacheOf(self));
  for (const Ref<Component>& ref : list) {
    Component* c = ref.get();
    if (c && c->isActiveAndEnabled()) c->OnCollisionEnter(collision);
  }
}

void ContactTracker::Deliver() {
  // No send runs between deliveries, so the lists callbacks made stale can go now.
  if (!retired_.empty()) retired_.clear();
  ++deliveries_;
  const std::uint64_t forgetsBefore = forgets_;

  // Snapshots: callbacks may switch objects off, which removes pairs while we walk. The trigger lists
  // are kept from step to step so that a step allocates nothing for its trigger pairs. Matching this
  // step's touches with the pairs inside marks those still touching.
  std::vector<TriggerSnapshot>& triggerTouches = triggerSnapshot_;
  triggerTouches.clear();
  std::vector<std::pair<Key, Touch>> collisionTouches;
  std::size_t stillTouching = 0;  // pairs inside found touching again
  for (const Touch& touch : current_) {
    const Key key = MakeKey(touch.a, touch.b);
    if (!touch.trigger) {
      collisionTouches.emplace_back(key, touch);
      continue;
    }
    // The pairs inside are mostly reported in the order they entered: try the same place first.
    const std::size_t place = triggerTouches.size();
    TriggerSnapshot& snapshot = triggerTouches.emplace_back(TriggerSnapshot{key, touch.a, touch.b, nullptr, nullptr, false});
    Inside* inside = place < inside_.size() && inside_[place].key == key ? &inside_[place] : FindInside(key);
    if (inside) {
      ++stillTouching;
      inside->seen = deliveries_;
      const bool asEntered = inside->a == touch.a;
      snapshot.receiversOfA = asEntered ? inside->receiversOfA : inside->receiversOfB;
      snapshot.receiversOfB = asEntered ? inside->receiversOfB : inside->receiversOfA;
      snapshot.wasInside = true;
    }
  }

  // Exits: pairs inside last step and not now, in the order they entered.
  if (stillTouching < inside_.size()) {
    const auto ended = [this](const Inside& pair) { return pair.seen != deliveries_; };
    ++exitWalks_;
    const std::size_t first = owedExits_.size();
    for (const Inside& pair : inside_)
      if (ended(pair)) owedExits_.push_back({pair.a, pair.b, true, true});
    const std::size_t end = owedExits_.size();
    if (end > first) {
      std::erase_if(inside_, ended);
      IndexInside();
    }
    for (std::size_t i = first; i < end; ++i) SendOwedExit(i);
    EndExitWalk();
  }

  if (stillTouching < triggerTouches.size()) {  // some touches are new
    for (TriggerSnapshot& touch : triggerTouches) {
      if (touch.wasInside) continue;
      if (forgets_ != forgetsBefore && !FindCurrent(touch.key)) continue;  // ended by a callback
      touch.receiversOfA = &CacheOf(touch.a);
      touch.receiversOfB = &CacheOf(touch.b);
      inside_.push_back({touch.key, touch.a, touch.b, touch.receiversOfA, touch.receiversOfB, deliveries_});
      if (inside_.size() == kIndexFrom + 1) IndexInside();
      else if (inside_.size() > kIndexFrom + 1) insideIndex_.emplace(touch.key, inside_.size() - 1);
      SendTrigger<TriggerCall::Enter>(touch.a, *touch.receiversOfA, touch.b);
      if (StillInside(touch.key, forgetsBefore)) SendTrigger<TriggerCall::Enter>(touch.b, *touch.receiversOfB, touch.a);
    }
  }
  // A pair still inside has both colliders in the world, so its receiver entries are whole.
  for (const TriggerSnapshot& touch : triggerTouches) {
    if (!StillInside(touch.key, forgetsBefore)) continue;
    SendTrigger<TriggerCall::Stay>(touch.a, *touch.receiversOfA, touch.b);
    if (StillInside(touch.key, forgetsBefore)) SendTrigger<TriggerCall::Stay>(touch.b, *touch.receiversOfB, touch.a);
  }

  if (collisionTouches.empty() && collisionPairs_.empty()) return;
  std::unordered_map<Key, char, KeyHash> solidTouching;
  for (auto& [key, touch] : collisionTouches) {
    if (!FindCurrent(key)) continue;
    solidTouching.emplace(key, 0);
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
  std::erase_if(collisionPairs_, [&](const auto& entry) { return !solidTouching.count(entry.first); });
}

// Sends what is still owed of one exit. Looked up by place and marked before each send: a callback may
// add exits (moving the list) or forget a collider of this one, which then sends the rest itself.
void ContactTracker::SendOwedExit(std::size_t index) {
  if (owedExits_[index].toA) {
    owedExits_[index].toA = false;
    const OwedExit exit = owedExits_[index];
    SendTrigger<TriggerCall::Exit>(exit.a, CacheOf(exit.a), exit.b);
  }
  if (owedExits_[index].toB) {
    owedExits_[index].toB = false;
    const OwedExit exit = owedExits_[index];
    SendTrigger<TriggerCall::Exit>(exit.b, CacheOf(exit.b), exit.a);
  }
}

void ContactTracker::Forget(Collider* collider) {
  ++forgets_;
  const auto involves = [collider](Collider* a, Collider* b) { return a == collider || b == collider; };
  ++exitWalks_;
  const std::size_t before = owedExits_.size();
  for (const Inside& pair : inside_)
    if (involves(pair.a, pair.b)) owedExits_.push_back({pair.a, pair.b, true, true});
  if (owedExits_.size() > before) {
    std::erase_if(inside_, [&](const Inside& p) { return involves(p.a, p.b); });
    IndexInside();
  }
  std::erase_if(collisionPairs_, [&](const auto& e) { return involves(e.first.a, e.first.b); });
  if (std::erase_if(current_, [&](const Touch& t) { return involves(t.a, t.b); }) > 0) IndexCurrent();
  // Every exit still owed about it goes now: those a walk under way has not reached yet, then its pairs'.
  for (std::size_t i = 0; i < owedExits_.size(); ++i)
    if (involves(owedExits_[i].a, owedExits_[i].b)) SendOwedExit(i);
  EndExitWalk();
  if (const auto it = receivers_.find(collider); it != receivers_.end()) {
    Retire(std::move(it->second.list));
    receivers_.erase(it);
  }
}

void ContactTracker::Clear() {
  ++forgets_;
  for (OwedExit& exit : owedExits_) exit.toA = exit.toB = false;  // everything goes without exits
  for (auto& [collider, cached] : receivers_) Retire(std::move(cached.list));
  receivers_.clear();
  current_.clear();
  currentIndex_.clear();
  inside_.clear();
  insideIndex_.clear();
  collisionPairs_.clear();
}

}  // namespace engine
