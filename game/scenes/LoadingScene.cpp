// "Loading": the loading screen between the garage and a race, with its widgets and pictures.
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/loading/Loading.h"
#include "game/scenes/GameScenes.h"

#include <string>

namespace game {
using namespace engine;

namespace {
const char* const kVariants[] = {"A", "B", "C", "D", "TestDrive"};

template <typename T>
T* Widget(Object* parent, const std::string& name) {
  Object* object = Object::Create(name);
  object->transform()->SetParent(parent->transform(), false);
  return object->AddComponent<T>();
}
}  // namespace

void BuildLoadingScene() {
  Object* screen = Object::Create("LoadingScreen");
  screen->AddComponent<Canvas>();
  auto* loading = screen->AddComponent<Loading>();
  loading->BGSprite = Widget<Image>(screen, "Background");
  loading->minimap = Widget<Image>(screen, "Minimap");
  loading->challengeIcon = Widget<Image>(screen, "ChallengeIcon");
  loading->trackName = Widget<Text>(screen, "TrackName");
  loading->challengeName = Widget<Text>(screen, "ChallengeName");
  loading->challengeDescription = Widget<Text>(screen, "ChallengeDescription");
  loading->targetScore = Widget<Text>(screen, "TargetScore");
  Object* best = Object::Create("BestScoreBlock");
  best->transform()->SetParent(screen->transform(), false);
  loading->bestScoreTitle = Widget<Text>(best, "BestScoreTitle");
  loading->bestScore = Widget<Text>(best, "BestScore");
  loading->toHideInTestDrive = {best, loading->targetScore->gameObject()};
  loading->progressLabel = Widget<Text>(screen, "Progress");
  Text* press = Widget<Text>(screen, "PressToStart");
  press->text = "Touch the screen to start";
  loading->pressToStart = press->gameObject();

  loading->versusSprite = Sprite("Icon_Versus", {128, 128});
  loading->timeAttackSprite = Sprite("Icon_TimeAttack", {128, 128});
  loading->speedTrapSprite = Sprite("Icon_SpeedTrap", {128, 128});
  loading->transportSprite = Sprite("Icon_Transport", {128, 128});
  for (const char* variant : kVariants) {
    loading->circuitSprites.emplace_back(std::string("Loading_Circuit") + variant, Vector2{1920, 1080});
    loading->circuitMinimaps.emplace_back(std::string("Minimap_Circuit_Manager") + variant, Vector2{512, 512});
    loading->coastSprites.emplace_back(std::string("Loading_Coast") + variant, Vector2{1920, 1080});
    loading->coastMinimaps.emplace_back(std::string("Minimap_CoastRoad_Manager") + variant, Vector2{512, 512});
  }
}

}  // namespace game
