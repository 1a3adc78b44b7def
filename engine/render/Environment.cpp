/*
 * Returns the first active, enabled Environment found, or null when there is none.
 */
#include "engine/render/Environment.h"

#include "engine/core/Object.h"

namespace engine {

Environment* Environment::Current() {
  for (Environment* environment : Object::FindObjectsOfType<Environment>())
    if (environment->isActiveAndEnabled()) return environment;
  return nullptr;
}

}  // namespace engine
