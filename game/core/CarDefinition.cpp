/*
 * Looks up a car's paint by colour index, with a logged fallback for indexes outside the list.
 */
#include "game/core/CarDefinition.h"

#include "engine/log/Log.h"

namespace game {

const CarPaint& CarDefinition::GetCarPaint(int index) const {
  if (index >= 0 && static_cast<size_t>(index) < carPaints.size()) return carPaints[static_cast<size_t>(index)];
  // Static, because the caller gets a reference.
  static const CarPaint fallback;
  engine::Log::Error("Car {} has no paint {} ({} paints)", ID, index, carPaints.size());
  return fallback;
}

}  // namespace game
