#pragma once
// Which collider pairs touch, step after step, and the callbacks that follow from it: trigger enter,
// stay (every step a pair is inside) and exit, and collision enter. The world reports this step's
// touching pairs; Deliver compares them with the last step's and calls the components of both objects.
#include "engine/core/Ref.h"
#include "engine/physics/Collision.h"

#include <cstdint>
#include <memory>
#include <functional>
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
  // A collider leaves the world: its trigger pairs end with an exit to both sides (now), and its
  // collision pairs are forgotten.
  void Forget(Collider* collider);
  void Clear();

  int touchingTriggerPairs() const { return static_cast<int>(triggerPairs_.size()); }
  // The two solid colliders were touching at the last delivery.
  bool WereTouching(Collider* a, Collider* b) const { return collisionPairs_.count(MakeKey(a, b)) > 0; }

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

  void SendTrigger(Collider* self, Collider* other, int which);  // 0 enter, 1 stay, 2 exit
  void SendCollision(Collider* self, const Collision& collision);
  using Receivers = std::vector<Ref<Component>>;
  // The collider's receivers, kept from step to step while neither object's components change (a
  // pair inside a trigger hears a stay every step). Shared, so a send keeps its list even when a
  // callback makes the next send of the same collider rebuild it.
  std::shared_ptr<const Receivers> ReceiversOf(Collider* collider);

  // This step's touches, in report order (the simulation's order, so callbacks come in a repeatable
  // order). A step has few of them, so they are looked up by walking the list; an index by pair is kept
  // only while there are many.
  static constexpr std::size_t kIndexFrom = 16;
  std::vector<Touch> current_;
  std::unordered_map<Key, std::size_t, KeyHash> currentIndex_;
  Touch* FindCurrent(const Key& key);
  void IndexCurrent();
  // Trigger pairs inside as of the last delivery, in the order they entered.
  std::unordered_map<Key, Touch, KeyHash> triggerPairs_;
  std::vector<Key> triggerOrder_;
  // Solid pairs touching as of the last delivery.
  std::unordered_map<Key, char, KeyHash> collisionPairs_;
  // Deliver's snapshots of this step's trigger touches and exits (kept to reuse their storage).
  struct TriggerSnapshot {
    Key key;
    Collider* a;
    Collider* b;
  };
  std::vector<TriggerSnapshot> triggerSnapshot_;
  std::vector<std::pair<Collider*, Collider*>> exitSnapshot_;
  struct CachedReceivers {
    Object* own = nullptr;
    std::uint64_t ownStamp = 0;
    Object* body = nullptr;  // the object of the body the collider moves with, when another one
    std::uint64_t bodyStamp = 0;
    std::shared_ptr<const Receivers> list;
  };
  std::unordered_map<const Collider*, CachedReceivers> receivers_;
  std::uint64_t forgets_ = 0;  // calls of Forget and Clear so far
};

}  // namespace engine
