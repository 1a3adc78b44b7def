#pragma once
// Liveness of scene objects and components.
//
// Objects and components are owned by the engine and freed when destroyed (end of frame for Destroy,
// at once for DestroyImmediate). Code that keeps a pointer across frames ("if the object still exists")
// keeps a Ref<T> instead: it turns null once the target is freed. A raw pointer is fine within the call
// that obtained it, or when the holder is sure to die first (a component pointing at its own object).
//
//   Ref<Car> car = spawned;            // implicit from T*
//   if (car) car->Boost();             // null once the car was destroyed
//   if (IsAlive(car)) ...
#include <memory>

namespace engine {

// Base of Object and Component: carries the token that Refs watch.
class Trackable {
 public:
  Trackable() : token_(std::make_shared<char>(0)) {}
  Trackable(const Trackable&) = delete;
  Trackable& operator=(const Trackable&) = delete;

  std::weak_ptr<const void> LifeToken() const { return token_; }

 protected:
  ~Trackable() = default;

 private:
  std::shared_ptr<char> token_;
};

template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : target_(target) {
    if (target) token_ = target->LifeToken();
  }
  template <typename U>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  // The target, or nullptr once it is freed.
  T* get() const { return target_ && !token_.expired() ? target_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }

  void reset() {
    target_ = nullptr;
    token_.reset();
  }

  // Same target (both null counts as equal; a freed target compares equal to null).
  template <typename U>
  bool operator==(const Ref<U>& other) const { return get() == other.get(); }
  bool operator==(const T* other) const { return get() == other; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

 private:
  T* target_ = nullptr;
  std::weak_ptr<const void> token_;
};

template <typename T>
bool IsAlive(const Ref<T>& ref) {
  return static_cast<bool>(ref);
}

}  // namespace engine
