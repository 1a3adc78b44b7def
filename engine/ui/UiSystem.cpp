/*
 * Gives each engine loop one UiSystem, handing back the existing one on later installs, and does
 * nothing in frames without a current event system.
 */
#include "engine/ui/UiSystem.h"

#include "engine/core/Engine.h"
#include "engine/ui/EventSystem.h"

#include <memory>

namespace engine {

UiSystem* UiSystem::Install(Engine& engine) {
  if (UiSystem* existing = engine.loop().GetSystem<UiSystem>()) return existing;
  return engine.loop().AddSystem(std::make_unique<UiSystem>(), SystemOrder::Ui);
}

void UiSystem::OnFrameStart() {
  if (EventSystem* events = EventSystem::current()) events->Process();
}

}  // namespace engine
