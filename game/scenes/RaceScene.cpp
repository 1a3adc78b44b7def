// The race scenes "Race_Circuit" and "Coast_Road_new": the race sequence, the challenge holder, the
// start lines, the finish camera's place and the racing HUD. The track model and the cars come at run
// time (the race launch); the coast road is whole for now.
#include "engine/camera/Camera.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/RaceCamera.h"
#include "game/garage/StartLineManager.h"
#include "game/race/ChallengeManager.h"
#include "game/race/RaceSequenceManager.h"
#include "game/race/RacingHudDisplay.h"
#include "game/race/ResultsPanel.h"
#include "game/race/TopLeftBlockLine.h"
#include "game/scenes/GameScenes.h"

#include <string>

namespace game {
using namespace engine;

namespace {
constexpr float kCountdown = 5.0f;
// The chase view behind the player's car, metres back and up.
constexpr float kChaseDistance = 6.5f;
constexpr float kChaseHeight = 2.2f;
const char* const kStartLineNames[] = {"StartLine_A", "StartLine_B", "StartLine_C", "StartLine_D", "StartLine_CRev"};

Object* Child(Object* parent, const std::string& name) {
  Object* object = Object::Create(name);
  object->transform()->SetParent(parent->transform(), false);
  return object;
}

template <typename T>
T* Widget(Object* parent, const std::string& name) {
  return Child(parent, name)->AddComponent<T>();
}

TopLeftBlockLine* Line(Object* parent, const std::string& name) {
  Object* object = Child(parent, name);
  auto* line = object->AddComponent<TopLeftBlockLine>();
  line->BackGround = Widget<Image>(object, "Background");
  line->BackGround->color = Color(0, 0, 0, 0.31f);
  line->Title = Widget<Text>(object, "Title");
  line->Info = Widget<Text>(object, "Info");
  line->GoodColor = Color(0.1f, 0.6f, 0.2f, 0.8f);
  line->BadColor = Color(0.7f, 0.1f, 0.1f, 0.8f);
  return line;
}

void BuildHud() {
  Object* root = Object::Create("RacingHud");
  root->AddComponent<Canvas>()->sortingOrder = 10;
  auto* hud = root->AddComponent<RacingHudDisplay>();
  hud->ChallengeText = Widget<Text>(root, "ChallengeText");
  hud->firstLine = Line(root, "FirstLine");
  hud->secondLine = Line(root, "SecondLine");
  hud->thirdLine = Line(root, "ThirdLine");
  hud->GapTime = hud->thirdLine;
  hud->pausePanel = Child(root, "PausePanel");
  hud->pausePanel->SetActive(false);
  hud->oneTimeControlPanel = Child(root, "ControlChoicePanel");
  hud->oneTimeControlPanel->SetActive(false);
  Child(root, "TachometerParent");

  Object* panelObject = Child(root, "ResultsPanel");
  auto* panel = panelObject->AddComponent<ResultsPanel>();
  panel->resultTitle = Widget<Text>(panelObject, "ResultTitle");
  panel->yourScoreTitle = Widget<Text>(panelObject, "YourScoreTitle");
  panel->scoreBG = Widget<Image>(panelObject, "ScoreBackground");
  panel->scoreText = Widget<Text>(panelObject, "ScoreText");
  panel->objectiveTitle = Widget<Text>(panelObject, "ObjectiveTitle");
  panel->objectiveText = Widget<Text>(panelObject, "ObjectiveText");
  panel->gapBG = Widget<Image>(panelObject, "GapBackground");
  panel->gapText = Widget<Text>(panelObject, "GapText");
  panel->leaderboardPositionText = Widget<Text>(panelObject, "LeaderboardPosition");
  panel->GoodColor = Color(0.1f, 0.6f, 0.2f, 1);
  panel->BadColor = Color(0.7f, 0.1f, 0.1f, 1);
  hud->resultsPanel = panel;
  panelObject->SetActive(false);
}
}  // namespace

void BuildRaceScene(const char* sceneName) {
  Object* race = Object::Create(std::string("RaceSequence_") + sceneName);
  race->AddComponent<RaceSequenceManager>()->timeBeforeEventStart = kCountdown;
  Object::Create("ChallengeManager")->AddComponent<ChallengeManager>();

  Object* lines = Object::Create("StartLines");
  auto* startLines = lines->AddComponent<StartLineManager>();
  for (int i = 0; i < 5; ++i) startLines->startLines[i] = Child(lines, kStartLineNames[i]);

  // Where the photo-finish camera will stand; off until the results take their picture.
  Object* finish = Object::Create("PhotoFinishCamera");
  finish->transform()->SetPosition({0, 2, 0});
  finish->AddComponent<Camera>()->SetEnabled(false);

  // The player's view: the vehicle package's chase camera, which follows whichever car spawns as the
  // player's (it registers itself as the player camera when enabled).
  Object* view = Object::Create("PlayerCamera");
  view->AddComponent<Camera>();
  RaceCamera* chase = view->AddComponent<RaceCamera>();
  chase->SetChaseView(kChaseDistance, kChaseHeight);

  BuildHud();
}

}  // namespace game
