#pragma once
// Gives a race car its sounds (engine note, tyre squeal, impacts) from the car's ID, through the
// audio manager's cars group. A game without an audio manager (tests of driving alone) gives none.
#include <string>

namespace engine {
class Object;
}

namespace game {

// Adds the car's VehicleAudio; nothing without an audio manager or for a car without sounds. Returns
// whether it did.
bool AddRaceCarSounds(engine::Object* car, const std::string& carID);

}  // namespace game
