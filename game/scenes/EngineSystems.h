#pragma once
// The engine systems the game runs with, installed once at start-up in the loop's order, so that none
// is added lazily from inside another system's hook halfway through a frame.
namespace engine {
class Engine;
}

namespace game {

void InstallEngineSystems(engine::Engine& engine, bool headless);

}  // namespace game
