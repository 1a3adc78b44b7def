// The texts of the garage's key lines, of the loading screen and of the racing HUD all fit on a 1280 x 720 screen and none covers
// another one that can be shown with it (panels that are never open together may share the middle).
#include "engine/core/Engine.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/input/Screen.h"
#include "engine/log/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/scenes/GameScenes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace game {
namespace {
using namespace engine;

struct Box {
  std::string name;
  std::string panel;  // the root's child the text is under
  float xMin, yMin, xMax, yMax;
};

// Every text at or under `t`, shown or not (panels open later), with its frame on the screen. `panel`
// names the root's child `t` is under; empty for the root itself.
void CollectTexts(Transform* t, std::vector<Box>& boxes, const std::string& panel) {
  if (const auto* text = t->gameObject()->GetComponent<Text>()) {
    const auto corners = text->rectTransform()->GetWorldCorners();
    Box box{t->gameObject()->name(), panel, corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const Vector2& c : corners) {
      box.xMin = std::min(box.xMin, c.x), box.yMin = std::min(box.yMin, c.y);
      box.xMax = std::max(box.xMax, c.x), box.yMax = std::max(box.yMax, c.y);
    }
    // Texts of the same line share its name; tell them apart by their parent.
    if (Transform* parent = t->parent()) box.name = parent->gameObject()->name() + "/" + box.name;
    boxes.push_back(box);
  }
  for (int i = 0; i < t->childCount(); ++i) {
    Transform* child = t->GetChild(i);
    CollectTexts(child, boxes, panel.empty() ? child->gameObject()->name() : panel);
  }
}

bool Overlap(const Box& a, const Box& b) {
  return a.xMin < b.xMax && b.xMin < a.xMax && a.yMin < b.yMax && b.yMin < a.yMax;
}

struct ScreenCase {
  const char* scene;
  const char* root;
  // Texts that take turns in one place, never shown together.
  std::set<std::pair<std::string, std::string>> turns;
  // Panels that take turns in the middle of the screen, never open together.
  std::set<std::pair<std::string, std::string>> panelTurns = {};
  friend void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.scene; }
};

// The control choice is made in the countdown, the results come at the end. The countdown number sits
// beneath the control choice, which covers it while open, and is gone a second into the race; the
// reverse hint shows only while driving. The pause menu opens over the race (and stands beneath the
// control choice, whose pause shows it); the wrong-way warning shows only while driving, under the
// pause menu when the player pauses; the tap-to-brake hint only in the countdown, and the challenge
// title too (the results' save warning takes its place).
const std::set<std::pair<std::string, std::string>> kRacingHudPanelTurns = [] {
  std::set<std::pair<std::string, std::string>> turns = {
    {"ControlChoicePanel", "ResultsPanel"}, {"CountdownLabel", "ControlChoicePanel"},
    {"CountdownLabel", "ResultsPanel"},     {"BrakeToReverseLabel", "ResultsPanel"},
    {"PausePanel", "ControlChoicePanel"},   {"PausePanel", "ResultsPanel"},
    {"CountdownLabel", "PausePanel"},       {"WrongWayLabel", "PausePanel"},
    {"WrongWayLabel", "ControlChoicePanel"}, {"WrongWayLabel", "ResultsPanel"},
    {"TapToBrake", "ResultsPanel"},         {"ChallengeText", "ResultsPanel"}};
  // The settings panel opens from the pause menu over the whole race, its backing hiding all beneath.
  for (const char* under : {"FirstLine", "SecondLine", "ThirdLine", "ChallengeText", "CountdownLabel", "PausePanel",
                            "ControlChoicePanel", "ResultsPanel", "WrongWayLabel", "BrakeToReverseLabel", "DamageGaugeFrame",
                            "DamageWarning", "Speedometer", "GearLabel", "RPMLabel", "TapToBrake", "DisclaimerText"})
    turns.insert({"SettingsPanel", under});
  return turns;
}();

class ScreenLayoutTest : public ::testing::TestWithParam<ScreenCase> {
 protected:
  ScreenLayoutTest() {
    Log::SetConsole(false);
    MainThreadQueue::Clear();
    Screen::SetResolution(1280, 720);
    RegisterGameScenes();
  }
  ~ScreenLayoutTest() override { MainThreadQueue::Clear(); }
  Engine engine;
};

TEST_P(ScreenLayoutTest, EveryTextIsOnTheScreenAndClearOfTheOthers) {
  const ScreenCase& c = GetParam();
  ASSERT_TRUE(SceneManager::LoadScene(c.scene));
  Object* root = Object::Find(c.root);
  ASSERT_NE(root, nullptr);
  std::vector<Box> boxes;
  CollectTexts(root->transform(), boxes, "");
  ASSERT_FALSE(boxes.empty());
  for (const Box& box : boxes) {
    EXPECT_TRUE(box.xMin >= 0 && box.yMin >= 0 && box.xMax <= 1280 && box.yMax <= 720)
        << box.name << " spans " << box.xMin << "," << box.yMin << " .. " << box.xMax << "," << box.yMax;
    EXPECT_TRUE(box.xMax - box.xMin >= 1 && box.yMax - box.yMin >= 1) << box.name << " has no room";
  }
  for (size_t i = 0; i < boxes.size(); ++i)
    for (size_t j = i + 1; j < boxes.size(); ++j) {
      if (c.turns.count({boxes[i].name, boxes[j].name}) || c.turns.count({boxes[j].name, boxes[i].name})) continue;
      if (c.panelTurns.count({boxes[i].panel, boxes[j].panel}) || c.panelTurns.count({boxes[j].panel, boxes[i].panel}))
        continue;
      EXPECT_FALSE(Overlap(boxes[i], boxes[j])) << boxes[i].name << " covers " << boxes[j].name;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenLayoutTest,
                         ::testing::Values(ScreenCase{kGarageSceneName, "GarageKeys", {}},
                                           ScreenCase{kLoadingSceneName, "LoadingScreen",
                                                      {{"LoadingScreen/Progress", "LoadingScreen/PressToStart"}}},
                                           ScreenCase{kCircuitSceneName, "RacingHud", {}, kRacingHudPanelTurns},
                                           ScreenCase{kCoastSceneName, "RacingHud", {}, kRacingHudPanelTurns}),
                         [](const auto& info) { return std::string(info.param.root) + std::to_string(info.index); });

}  // namespace
}  // namespace game
