#pragma once
// Position, rotation and scale of an object, relative to its parent, and the hierarchy of objects.
// Left-handed, y up, z forward; rotations apply as q * v. World values are worked out from the parent
// chain when asked for, so a parent's move is seen by its children at once.
#include "engine/core/Component.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

enum class Space { World, Self };

class Transform final : public Component {
 public:
  // Hierarchy. SetParent refuses (logged) a parent that is this transform or below it. With
  // worldPositionStays the world position, rotation and (as nearly as the new parent allows) scale are
  // kept; without it the local values are. The object moves into its new parent's scene, and its active
  // state follows the new parent's.
  Transform* parent() const { return parent_; }
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* root() const;
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  // A direct child by name, or a path "Child/Grandchild"; nullptr when absent.
  Transform* Find(std::string_view name) const;
  bool IsChildOf(const Transform* ancestor) const;  // true for itself too
  int GetSiblingIndex() const;

  // Local values.
  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    Changed();
  }
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(const Quaternion& q) {
    localRotation_ = q.normalized();
    Changed();
  }
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(const Vector3& s) {
    localScale_ = s;
    Changed();
  }
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalEulerAngles(const Vector3& degrees) {
    localRotation_ = Quaternion::Euler(degrees);
    Changed();
  }

  // World values.
  Vector3 position() const;
  void SetPosition(const Vector3& p);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& q);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(const Vector3& degrees) { SetRotation(Quaternion::Euler(degrees)); }
  // World scale; exact without rotated, non-uniformly scaled parents, an approximation with them.
  Vector3 lossyScale() const;
  void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

  Vector3 forward() const { return rotation() * Vector3::forward; }
  Vector3 right() const { return rotation() * Vector3::right; }
  Vector3 up() const { return rotation() * Vector3::up; }
  // Turns so that forward is `direction` (nothing for a zero direction).
  void SetForward(const Vector3& direction);

  // Conversions between this transform's local space and world space.
  Vector3 TransformPoint(const Vector3& p) const;           // position, rotation and scale
  Vector3 InverseTransformPoint(const Vector3& p) const;
  Vector3 TransformDirection(const Vector3& d) const;       // rotation only
  Vector3 InverseTransformDirection(const Vector3& d) const;
  Vector3 TransformVector(const Vector3& v) const;          // rotation and scale
  Vector3 InverseTransformVector(const Vector3& v) const;
  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const;

  // Turns forward towards the target, with up as near `worldUp` as it can be. Nothing when the target
  // is where this transform is.
  void LookAt(const Vector3& target, const Vector3& worldUp = Vector3::up);
  void LookAt(const Transform* target, const Vector3& worldUp = Vector3::up);
  // Euler rotation (degrees, z then x then y) about local axes (Self) or world axes (World).
  void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
  void Rotate(const Vector3& axis, float degrees, Space relativeTo = Space::Self);
  void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
  // Moves by a vector along local axes (Self, rotation only) or world axes.
  void Translate(const Vector3& translation, Space relativeTo = Space::Self);

  // Engine bookkeeping for copies of the scene that rarely change (the physics' static colliders): each
  // change of a watched transform's pose, scale or parent, or of its object's layer, is counted in
  // WatchedChanges(), so such a copy looks at its objects again only after one. A transform stays
  // watched; a change of an unwatched one costs nothing.
  void Watch() { watched_ = true; }
  static std::uint64_t WatchedChanges() { return watchedChanges_; }
  // Counts every change of any transform's parent (which can put an object under another body).
  static std::uint64_t ParentChanges() { return parentChanges_; }

 private:
  friend class World;
  friend class Object;

  void Changed() {
    if (watched_) ++watchedChanges_;
  }

  static inline std::uint64_t watchedChanges_ = 0;
  static inline std::uint64_t parentChanges_ = 0;
  bool watched_ = false;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::one;
};

}  // namespace engine
