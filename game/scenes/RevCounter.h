#pragma once
// The rev counter widget of a car (its template): a dial, a needle turned by the engine speed, the
// places the HUD's speed digits and gear move to, and the speed's unit.
#include <string>

namespace engine {
class Object;
}

namespace game {

engine::Object* BuildRevCounter(const std::string& name);

}  // namespace game
