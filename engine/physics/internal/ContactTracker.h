#pragma once
// Which collider pairs touch, step after step, and the callbacks that follow from it: trigger enter,
// stay (every step a pair is inside) and exit, and collision enter. The world reports this step's
// touching pairs; Deliver compares them with the last step's and calls the components of both objects.
#include "engine/physics/internal/InternalOnly.h"

#include "engine/core/Ref.h"
#include "engine/physics/Collision.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Collider;
class Component;

class ContactTracker {
 public:
  // This step's report: a touching pair, with its contact points seen from `a`.
  struct Touch {
    Collider* a = nullptr;  // as first reported
    Collider* b = nullptr;
    bool trigger = false;
    Vector3 relativeVelocityOfBSeenFromA;
    std::vector<ContactPoint> contactsSeenFromA;
  };

  void BeginStep();
  // Both colliders must be in the world. Contacts of one pair may arrive in several calls.
  Touch& Report(Collider* a, Collider* b, bool trigger);
  // Runs the callbacks of this step: trigger exits, trigger enters, trigger stays, collision enters.
  void Deliver();
  // A collider leaves the world: its trigger pairs end with an exit to both sides (now), those exits
  // already owed to it by a delivery or another collider leaving included, and its collision pairs are
  // forgotten. After it returns the collider may be freed: nothing of it is kept.
  void Forget(Collider* collider);
  void Clear();

  int touchingTriggerPairs() const { return static_cast<int>(inside_.size()); }
  // The two solid colliders were touching at the last delivery.
  bool WereTouching(Collider* a, Collider* b) const {
    return !collisionPairs_.empty() && collisionPairs_.count(MakeKey(a, b)) > 0;
  }

 private:
  struct Key {
    Collider* a;
    Collider* b;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const {
      return std::hash<const void*>()(k.a) * 31u ^ std::hash<const void*>()(k.b);
    }
  };
  static Key MakeKey(Collider* a, Collider* b) { return a < b ? Key{a, b} : Key{b, a}; }

  // The components that hear about a collider's contacts, kept from step to step while neither object's
  // components change (a pair inside a trigger hears a stay every step). An entry lives until its
  // collider is forgotten, so the pairs inside keep pointers to the entries of their two colliders
  // instead of looking them up for every call.
  using Receivers = std::vector<Ref<Component>>;
  struct CachedReceivers {
    Object* own = nullptr;
    std::uint64_t ownStamp = 0;
    Object* body = nullptr;  // the object of the body the collider moves with, when another one
    std::uint64_t bodyStamp = 0;
    std::unique_ptr<const Receivers> list;
  };
  CachedReceivers& CacheOf(Collider* collider) { return receivers_[collider]; }
  const Receivers& ReceiversOf(Collider* collider, CachedReceivers& cached);
  const Receivers& Rebuild(Object* own, Object* body, CachedReceivers& cached);
  // A list a callback made stale (or whose collider left) may still be walked by the send that ran the
  // callback: it is kept until the next delivery.
  void Retire(std::unique_ptr<const Receivers> list);

  enum class TriggerCall { Enter, Stay, Exit };
  template <TriggerCall call>
  void SendTrigger(Collider* self, CachedReceivers& receivers, Collider* other);
  void SendCollision(Collider* self, const Collision& collision);

  // This step's touches, in report order (the simulation's order, so callbacks come in a repeatable
  // order). A step has few of them, so they are looked up by walking the list; an index by pair is kept
  // only while there are many. The same goes for the pairs inside.
  static constexpr std::size_t kIndexFrom = 16;
  std::vector<Touch> current_;
  std::unordered_map<Key, std::size_t, KeyHash> currentIndex_;
  Touch* FindCurrent(const Key& key);
  void IndexCurrent();

  // Trigger pairs inside as of the last delivery, in the order they entered.
  struct Inside {
    Key key;
    Collider* a;  // as reported when the pair entered
    Collider* b;
    CachedReceivers* receiversOfA;
    CachedReceivers* receiversOfB;
    std::uint64_t seen;  // the last delivery that found the pair touching
  };
  std::vector<Inside> inside_;
  std::unordered_map<Key, std::size_t, KeyHash> insideIndex_;
  Inside* FindInside(const Key& key);
  void IndexInside();
  bool StillInside(const Key& key, std::uint64_t forgetsBefore) {
    // Pairs end during delivery only through Forget (a callback switching a collider off); while none
    // has, every pair of this step is known to be inside without looking it up again.
    return forgets_ == forgetsBefore || FindInside(key) != nullptr;
  }

  // Solid pairs touching as of the last delivery.
  std::unordered_map<Key, char, KeyHash> collisionPairs_;

  // Deliver's snapshot of this step's trigger touches (kept to reuse its storage).
  struct TriggerSnapshot {
    Key key;
    Collider* a;  // as reported this step
    Collider* b;
    CachedReceivers* receiversOfA;  // set once the pair is inside
    CachedReceivers* receiversOfB;
    bool wasInside;
  };
  std::vector<TriggerSnapshot> triggerSnapshot_;

  // Trigger exits being sent (by a delivery, or by colliders leaving), each side marked as it goes. An
  // exit callback may take a collider of a later exit out of the world, even free it: its Forget sends
  // what is still owed to either side of its pairs at once, while it is whole, so nothing is sent to it
  // after. The list lives while a send walks it (walks nest through callbacks).
  struct OwedExit {
    Collider* a;
    Collider* b;
    bool toA;
    bool toB;
  };
  std::vector<OwedExit> owedExits_;
  int exitWalks_ = 0;
  void SendOwedExit(std::size_t index);
  void EndExitWalk() {
    if (--exitWalks_ == 0) owedExits_.clear();
  }

  std::unordered_map<const Collider*, CachedReceivers> receivers_;
  std::vector<std::unique_ptr<const Receivers>> retired_;
  std::uint64_t forgets_ = 0;  // calls of Forget and Clear so far
  std::uint64_t deliveries_ = 0;
};

}  // namespace engine
