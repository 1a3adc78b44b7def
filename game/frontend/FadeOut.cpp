/*
 * Sets the object's scale once, in Awake, so a later change of screen size is not followed.
 */
#include "game/frontend/FadeOut.h"

#include "engine/core/Transform.h"
#include "engine/input/Screen.h"
#include "engine/math/Vector3.h"

namespace game {

void FadeOut::Awake() {
  transform()->SetLocalScale(engine::Vector3(static_cast<float>(engine::Screen::width()),
                                             static_cast<float>(engine::Screen::height()), 0.0f));
}

}  // namespace game
