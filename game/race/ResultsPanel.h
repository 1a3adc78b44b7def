#pragma once
// The results panel of the racing HUD. Plain widget state; the race sequence fills it when the
// results open.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {
using namespace engine;

class ResultsPanel : public Component {
 public:
  Ref<Text> resultTitle;
  Ref<Text> yourScoreTitle;
  Ref<Image> scoreBG;
  Ref<Text> scoreText;
  Ref<Text> objectiveTitle;
  Ref<Text> objectiveText;
  Ref<Image> gapBG;
  Ref<Text> gapText;
  Ref<Text> leaderboardPositionText;
  Color GoodColor = Color::green;
  Color BadColor = Color::red;
};

}  // namespace game
