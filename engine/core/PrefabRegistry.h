#pragma once
// Templates as named builders. A builder makes a fresh object tree with Object::Create / AddComponent and
// returns its root; Instantiate places the root, then the new components get Awake/OnEnable (so they see
// the builder's values and their final place). Records name templates by these names.
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Object;
class Transform;

using PrefabBuilder = std::function<Object*()>;

class PrefabRegistry {
 public:
  // Replaces an earlier builder of the same name (logged).
  static void Register(const std::string& name, PrefabBuilder builder);
  static bool Has(std::string_view name);
};

// A new object from the named template, at a world position and rotation, under `parent` when given.
// Unknown names are refused with a logged error (nullptr).
Object* Instantiate(std::string_view prefabName, const Vector3& position, const Quaternion& rotation,
                    Transform* parent = nullptr);
// The same keeping the template's own local position and rotation (under `parent` when given).
Object* Instantiate(std::string_view prefabName, Transform* parent = nullptr);

}  // namespace engine
