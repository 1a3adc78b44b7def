#pragma once
// One information line at the top left of the racing HUD: a background, a title, a value and the two
// colours that tell a good from a bad value. Plain widget state; the HUD and the race fill it.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {
using namespace engine;

class TopLeftBlockLine : public Component {
 public:
  Ref<Image> BackGround;
  Ref<Text> Title;
  Ref<Text> Info;
  Color GoodColor = Color::green;
  Color BadColor = Color::red;
};

}  // namespace game
