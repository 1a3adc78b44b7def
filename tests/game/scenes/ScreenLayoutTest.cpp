// The texts of the garage screens with its key lines, of the loading screen and of the racing HUD all fit
// on a 1280 x 720 screen and none covers another one that can be shown with it (panels that are never
// open together may share the middle); the garage, which scales its layout to the screen, also on
// smaller, larger, squarer, wider and upright windows.
#include "engine/core/Engine.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Screen.h"
#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"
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
    // A popup drawn on its own canvas over its panel is a panel of its own.
    const auto* canvas = child->gameObject()->GetComponent<Canvas>();
    const bool popup = canvas && canvas->overrideSorting;
    CollectTexts(child, boxes, panel.empty() || popup ? child->gameObject()->name() : panel);
  }
}

bool Overlap(const Box& a, const Box& b) {
  return a.xMin < b.xMax && b.xMin < a.xMax && a.yMin < b.yMax && b.yMin < a.yMax;
}

struct ScreenCase {
  const char* scene;
  std::vector<std::string> roots;
  // Texts that take turns in one place, never shown together.
  std::set<std::pair<std::string, std::string>> turns;
  // Panels that take turns in the middle of the screen, never open together.
  std::set<std::pair<std::string, std::string>> panelTurns = {};
  int width = 1280, height = 720;
  friend void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.scene << " " << c.width << "x" << c.height; }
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

// Over the garage: the screens that cover it whole (the challenge list, the leaderboards) and the
// popups and panels that dim it and take every click while open, one at a time; the garage's own texts
// with cars and without take turns, as do the keys' lines (shown only with a car) and the empty garage.
const std::set<std::pair<std::string, std::string>> kGaragePanelTurns = [] {
  const char* const over[] = {"ChallengeSelection", "LeaderBoardPanel", "CarHistory", "HelpCanvas", "SettingsCanvas",
                              "InfoPopup", "ColorsUnlockedPopup", "NoticePopup", "PrivacyPopup", "FirstTimePopup"};
  const char* const under[] = {"TopBar", "CarUI", "NoCarUI", "SelectionLine", "KeysHint", "SaveProblem"};
  std::set<std::pair<std::string, std::string>> turns = {{"CarUI", "NoCarUI"}, {"SelectionLine", "NoCarUI"},
                                                         {"KeysHint", "NoCarUI"}};
  for (const char* a : over) {
    for (const char* b : over)
      if (std::string(a) < b) turns.insert({a, b});
    for (const char* b : under) turns.insert({a, b});
  }
  return turns;
}();

// The challenge button's label gives way to its hint while no car is chosen; the leaderboards' two
// reconnect buttons are one per platform, and shown only while signed out, when nothing loads.
const std::set<std::pair<std::string, std::string>> kGarageTurns = {
    {"ChallengesButton/Label", "ChallengesButton/ChooseCar"},
    {"ReconnectAndroid/Label", "ReconnectButton/Label"},
    {"Loading/Text", "ReconnectButton/Label"},
    {"Loading/Text", "ReconnectAndroid/Label"}};

ScreenCase Garage(int width, int height) {
  return ScreenCase{kGarageSceneName, {"GarageScreen", "GarageKeys"}, kGarageTurns, kGaragePanelTurns, width, height};
}

class ScreenLayoutTest : public ::testing::TestWithParam<ScreenCase> {
 protected:
  ScreenLayoutTest() {
    Log::SetConsole(false);
    MainThreadQueue::Clear();
    // The screen's size is the input system's to know.
    InputSystem::Install(engine);
    Screen::SetResolution(GetParam().width, GetParam().height);
    RegisterGameScenes();
  }
  ~ScreenLayoutTest() override { MainThreadQueue::Clear(); }
  Engine engine;
};

TEST_P(ScreenLayoutTest, EveryTextIsOnTheScreenAndClearOfTheOthers) {
  const ScreenCase& c = GetParam();
  ASSERT_TRUE(SceneManager::LoadScene(c.scene));
  std::vector<Box> boxes;
  for (const std::string& name : c.roots) {
    Object* root = Object::Find(name);
    ASSERT_NE(root, nullptr) << name;
    CollectTexts(root->transform(), boxes, "");
  }
  ASSERT_FALSE(boxes.empty());
  const float width = static_cast<float>(c.width), height = static_cast<float>(c.height);
  for (const Box& box : boxes) {
    EXPECT_TRUE(box.xMin >= 0 && box.yMin >= 0 && box.xMax <= width && box.yMax <= height)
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
                         ::testing::Values(Garage(1280, 720), Garage(800, 600), Garage(1920, 1080), Garage(720, 1280),
                                           Garage(2560, 1080),
                                           ScreenCase{kLoadingSceneName, {"LoadingScreen"},
                                                      {{"LoadingScreen/Progress", "LoadingScreen/PressToStart"}}},
                                           ScreenCase{kCircuitSceneName, {"RacingHud"}, {}, kRacingHudPanelTurns},
                                           ScreenCase{kCoastSceneName, {"RacingHud"}, {}, kRacingHudPanelTurns}),
                         [](const auto& info) {
                           return info.param.roots.front() + std::to_string(info.index) + "_" +
                                  std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace game
