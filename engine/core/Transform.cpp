/*
 * Works out world poses from local ones by following parent pointers, and turns world values back
 * into local ones when they are set. Nothing is cached, so a getter's cost grows with the depth of
 * the hierarchy. The setters end in Changed(), which lets watchers of this transform notice the
 * move. Changes of parent are checked and placed here, then handed to World, which owns the child
 * lists, scene roots and active states.
 */
#include "engine/core/Transform.h"

#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

#include <cmath>

namespace engine {

namespace {
// Dividing by a zero scale has no answer; the axis collapses to 0 instead of becoming infinite.
float SafeDivide(float value, float by) { return by == 0.0f ? 0.0f : value / by; }
// Works per axis: (6, 6, 6) by (2, 0, 3) gives (3, 0, 2).
Vector3 SafeDivide(const Vector3& v, const Vector3& by) {
  return {SafeDivide(v.x, by.x), SafeDivide(v.y, by.y), SafeDivide(v.z, by.z)};
}
}  // namespace

// Tries the new parent briefly to compute the local values, then lets World do the real relinking.
// A null parent makes the object a root.
void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  if (parent && parent->IsChildOf(this)) {
    Log::Error("\"{}\" cannot become a child of \"{}\", which is below it", gameObject()->name(),
               parent->gameObject()->name());
    return;
  }
  // World values must be read while parent_ is still the old parent; afterwards the same calls
  // would give the pose under the new one.
  const Vector3 worldPosition = position();
  const Quaternion worldRotation = rotation();
  const Vector3 worldScale = lossyScale();
  Engine* engine = Engine::Current();
  if (!engine) return;
  // Place first, so that OnEnable hooks run by the reparenting see the final values.
  Transform* oldParent = parent_;
  // Set for the moment only, because SetPosition and SetRotation convert through parent_.
  parent_ = parent;
  if (worldPositionStays) {
    SetPosition(worldPosition);
    SetRotation(worldRotation);
    // A world scale of 2 under a parent whose world scale is 4 becomes a local scale of 0.5.
    localScale_ = parent ? SafeDivide(worldScale, parent->lossyScale()) : worldScale;
  }
  // World::Reparent unlinks the child from the list of whatever parent_ names, so the old parent
  // has to be back in place before the call.
  parent_ = oldParent;
  engine->world().Reparent(this, parent);
  ++parentChanges_;
  Changed();
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_) t = t->parent_;
  return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) {
    Log::Error("Child index {} out of range for \"{}\" ({} children)", index, gameObject()->name(), childCount());
    return nullptr;
  }
  return children_[index];
}

// Matches the part before the first slash here and passes the rest to the matching child. When
// siblings share a name, a failed search below one goes on to the next: "A/B" finds B under a
// second A if the first has none.
Transform* Transform::Find(std::string_view name) const {
  const std::size_t slash = name.find('/');
  const std::string_view head = name.substr(0, slash);
  for (Transform* child : children_) {
    if (child->gameObject()->name() != head) continue;
    if (slash == std::string_view::npos) return child;
    if (Transform* found = child->Find(name.substr(slash + 1))) return found;
  }
  return nullptr;
}

// The walk begins at this transform, which is what makes SetParent refuse a transform as its own
// parent.
bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

// A linear search of the parent's list; a root gives 0 whatever its place among the scene's roots.
int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  for (int i = 0; i < parent_->childCount(); ++i)
    if (parent_->children_[i] == this) return i;
  return 0;
}

Vector3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

void Transform::SetPosition(const Vector3& p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  Changed();
}

Quaternion Transform::rotation() const {
  if (!parent_) return localRotation_;
  // A child of a root (a car's volumes and parts) without the call for the root's own rotation.
  if (!parent_->parent_) return parent_->localRotation_ * localRotation_;
  return parent_->rotation() * localRotation_;
}

// Solves parentRotation * local = q for the local rotation. Normalizing keeps rounding errors from
// building up over repeated turns.
void Transform::SetRotation(const Quaternion& q) {
  localRotation_ = (parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q).normalized();
  Changed();
}

// The two steps don't depend on each other's result, but a watched transform counts two changes.
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
  SetPosition(p);
  SetRotation(q);
}

Vector3 Transform::lossyScale() const {
  if (!parent_) return localScale_;
  // The diagonal of the world matrix seen in the world rotation's own axes.
  const Matrix4x4 world = localToWorldMatrix();
  // With a single rotated and scaled object the world matrix is R * S, so the inverse of R leaves
  // S and its diagonal is the scale. Skew from rotated, unevenly scaled parents lands off the
  // diagonal and is dropped.
  const Matrix4x4 unrotate = Matrix4x4::Rotate(Quaternion::Inverse(rotation()));
  const Matrix4x4 scaleOnly = unrotate * world;
  return {scaleOnly(0, 0), scaleOnly(1, 1), scaleOnly(2, 2)};
}

void Transform::SetForward(const Vector3& direction) {
  if (direction.sqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(direction, Vector3::up));
}

// A loop up the chain rather than a call per level: colliders riding a car are placed every step.
Vector3 Transform::TransformPoint(const Vector3& p) const {
  Vector3 point = p;
  for (const Transform* t = this; t; t = t->parent_) {
    // Each level applies scale, then rotation, then translation. A scale of exactly one skips the
    // multiplication, as it would change nothing.
    point = t->localScale_ == Vector3::one ? t->localPosition_ + t->localRotation_ * point
                                           : t->localPosition_ + t->localRotation_ * Vector3::Scale(t->localScale_, point);
  }
  return point;
}

// Recurses to the root first, so the outermost transform is undone before the inner ones. Each
// level reverses TransformPoint: subtract position, unrotate, divide by scale. An axis with zero
// scale gives 0.
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
  const Vector3 inParent = parent_ ? parent_->InverseTransformPoint(p) : p;
  return SafeDivide(Quaternion::Inverse(localRotation_) * (inParent - localPosition_), localScale_);
}

Vector3 Transform::TransformDirection(const Vector3& d) const { return rotation() * d; }

Vector3 Transform::InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(rotation()) * d; }

Vector3 Transform::TransformVector(const Vector3& v) const {
  const Vector3 inParent = localRotation_ * Vector3::Scale(localScale_, v);
  return parent_ ? parent_->TransformVector(inParent) : inParent;
}

Vector3 Transform::InverseTransformVector(const Vector3& v) const {
  const Vector3 inParent = parent_ ? parent_->InverseTransformVector(v) : v;
  return SafeDivide(Quaternion::Inverse(localRotation_) * inParent, localScale_);
}

Matrix4x4 Transform::localToWorldMatrix() const {
  const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
  return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Matrix4x4 Transform::worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
  const Vector3 direction = target - position();
  // Below a millionth of a unit apart (1e-12 squared) there is no dependable direction, so the
  // rotation is left alone.
  if (direction.sqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(direction, worldUp));
}

void Transform::LookAt(const Transform* target, const Vector3& worldUp) {
  if (target) LookAt(target->position(), worldUp);
}

void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo) {
  const Quaternion turn = Quaternion::Euler(eulerDegrees);
  if (relativeTo == Space::Self) {
    // With q * v, a turn on the right acts before the present rotation and so about the local
    // axes; on the left, as in the other branch, it acts about the world axes.
    SetLocalRotation(localRotation_ * turn);
  } else {
    SetRotation(turn * rotation());
  }
}

void Transform::Rotate(const Vector3& axis, float degrees, Space relativeTo) {
  if (relativeTo == Space::Self) {
    SetLocalRotation(localRotation_ * Quaternion::AngleAxis(degrees, axis));
  } else {
    SetRotation(Quaternion::AngleAxis(degrees, axis) * rotation());
  }
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
  const Quaternion turn = Quaternion::AngleAxis(degrees, axis);
  // Swings the offset from the pivot: around (1, 0, 0), an object at (3, 0, 0) turned 180 degrees
  // about y has its offset (2, 0, 0) become (-2, 0, 0) and ends at (-1, 0, 0).
  SetPosition(point + turn * (position() - point));
  SetRotation(turn * rotation());
}

void Transform::Translate(const Vector3& translation, Space relativeTo) {
  // The distance is in world units even for Self, since TransformDirection leaves scale out.
  SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(translation) : translation));
}

}  // namespace engine
