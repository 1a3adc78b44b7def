// The garage played in a real (hidden) window from the boot on, with mouse clicks pushed into the
// window's event queue as a player's would arrive: the consent, the first car, browsing, a new paint,
// a challenge, its leaderboard, the race's start and the way back. Each step is checked in the log and
// on the drawn picture. Frames run at a fixed 1/60 s, so the run is the same however busy the machine.
#include "VirtualDisplay.h"
#include "WindowProbe.h"

#include "engine/audio/AudioSystem.h"
#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Screen.h"
#include "engine/input/SdlInputSource.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/services/Platform.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/vehicle/VehiclePackage.h"
#include "game/core/CarDefinition.h"
#include "game/core/ChallengeDefinition.h"
#include "game/frontend/FaderManager.h"
#include "game/garage/CarCusto.h"
#include "game/garage/GameManager.h"
#include "game/loading/Loading.h"
#include "game/race/RaceSequenceManager.h"
#include "game/scenes/GameScenes.h"
#include "tests/game/scenes/FirstRunPlatform.h"
#include "tests/support/TemporaryFolder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace game {
namespace {
using namespace engine;
using engine::testing::Pixels;
namespace WindowProbe = engine::testing::WindowProbe;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

class GarageWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DISPLAY();
    Log::SetConsole(false);
    MainThreadQueue::Clear();
    PlatformOptions options = game::FirstRunOptions(folder.Path());
    options.offline = false;  // signs in, as a first start does
    options.systemLanguage = SystemLanguage::English;
    platform = std::make_unique<Platform>(options);
    platform->settings().SetString("Country", "MY");  // no detection request
    platform->settings().SetInt("Points", 150);       // the second paint is open
    engine = std::make_unique<Engine>(GameLoopSettings{1.0 / 60.0, false});
    auto* input = InputSystem::Install(*engine)->SetSource(std::make_unique<SdlInputSource>(kWidth, kHeight));
    UiSystem::Install(*engine);
    PhysicsWorld::Current();
    VehiclePackage::Current();
    TweenSystem::Install(*engine);
    AudioSystem::Install(*engine, AudioOutput::Silent);
    Screen::SetResolution(kWidth, kHeight);
    ASSERT_TRUE(WindowProbe::Open(*engine, kWidth, kHeight));
    WindowProbe::SetInputSource(input);
    RegisterGameScenes();
    ASSERT_TRUE(SceneManager::LoadScene(kBootSceneIndex));
  }
  void TearDown() override {
    engine.reset();
    MainThreadQueue::Clear();
  }

  void Frames(int n) { engine->loop().RunFrames(n); }
  // Frames until `done`, at most ten seconds of game time.
  bool Until(const std::function<bool()>& done, int frames = 600) {
    for (int i = 0; i < frames && !done(); ++i) Frames(1);
    return done();
  }
  // An object by name, or by a path of names from a named object ("TopScores/Row0/Name").
  static Object* Named(const std::string& path) {
    const std::size_t slash = path.find('/');
    Object* root = Object::Find(path.substr(0, slash));
    if (!root || slash == std::string::npos) return root;
    Transform* below = root->transform()->Find(path.substr(slash + 1));
    return below ? below->gameObject() : nullptr;
  }
  static Object* Shown(const std::string& name) {
    Object* object = Named(name);
    return object && object->activeInHierarchy() ? object : nullptr;
  }
  // The middle of a widget in window pixels (rows from the top).
  static SDL_Point Middle(Object* widget) {
    const auto corners = widget->GetComponent<RectTransform>()->GetWorldCorners();
    const float x = (corners[0].x + corners[2].x) * 0.5f, y = (corners[0].y + corners[2].y) * 0.5f;
    return {static_cast<int>(std::lround(x)), kHeight - static_cast<int>(std::lround(y))};
  }
  static void Mouse(Uint32 type, SDL_Point at) {
    SDL_Event event{};
    event.type = type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = at.x;
    event.button.y = at.y;
    SDL_PushEvent(&event);
  }
  // A click on the widget as a player makes it: over it, down, up.
  void Click(const std::string& name) {
    Object* widget = Shown(name);
    ASSERT_NE(widget, nullptr) << name << " is not on screen";
    const SDL_Point at = Middle(widget);
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = at.x;
    move.motion.y = at.y;
    SDL_PushEvent(&move);
    Mouse(SDL_MOUSEBUTTONDOWN, at);
    Frames(2);
    Mouse(SDL_MOUSEBUTTONUP, at);
    Frames(2);
  }
  // The colour drawn at the widget's middle in the last frame.
  static Color32 DrawnAt(const std::string& name) {
    Object* widget = Named(name);
    const SDL_Point at = Middle(widget);
    const Pixels frame = WindowProbe::LastFrame();
    return frame.GetPixel(at.x, at.y);
  }
  // The place `fx` of the way across the widget (0 its left edge, 1 its right), half-way up.
  static SDL_Point Across(Object* widget, float fx) {
    const auto corners = widget->GetComponent<RectTransform>()->GetWorldCorners();
    const float x = corners[0].x + (corners[2].x - corners[0].x) * fx, y = (corners[0].y + corners[2].y) * 0.5f;
    return {static_cast<int>(std::lround(x)), kHeight - static_cast<int>(std::lround(y))};
  }
  // A click `fx` of the way across the widget (a slider's value).
  void ClickAcross(const std::string& name, float fx) {
    Object* widget = Shown(name);
    ASSERT_NE(widget, nullptr) << name << " is not on screen";
    const SDL_Point at = Across(widget, fx);
    Mouse(SDL_MOUSEBUTTONDOWN, at);
    Frames(2);
    Mouse(SDL_MOUSEBUTTONUP, at);
    Frames(2);
  }
  static Color32 DrawnAcross(const std::string& name, float fx) {
    const SDL_Point at = Across(Named(name), fx);
    return WindowProbe::LastFrame().GetPixel(at.x, at.y);
  }
  static bool Near(Color32 a, Color32 b, int tolerance = 24) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
  }
  static std::string TextOf(const std::string& name) {
    Object* object = Named(name);
    Text* text = object ? object->GetComponent<Text>() : nullptr;
    return text ? text->text : "<no text " + name + ">";
  }
  bool Logged(const std::string& prefix) const {
    for (const std::string& line : log.Texts())
      if (line.rfind(prefix, 0) == 0) return true;
    return false;
  }
  static GameManager* manager() { return GameManager::instance; }
  static std::string SelectedID() {
    const CarDefinition* car = manager() ? manager()->SelectedCarDefinition() : nullptr;
    return car ? car->ID : "";
  }
  static bool ActiveScene(const char* name) {
    const Scene* active = SceneManager::GetActiveScene();
    return active && active->name() == name;
  }

  testing_support::TemporaryFolder folder;
  std::unique_ptr<Platform> platform;
  std::unique_ptr<Engine> engine;
  LogCapture log;
};

TEST_F(GarageWindowTest, APlayerClicksFromTheConsentToARaceAndBack) {
  // The consent: the confirm button waits for both statements.
  ASSERT_TRUE(Until([] { return Shown("PrivacyPopup") != nullptr; }));
  Frames(2);
  const Color32 card = DrawnAt("PrivacyPopup");
  EXPECT_TRUE(Near(card, Color32{41, 48, 64, 255})) << "the popup's card is drawn";
  Click("ConfirmButton");
  EXPECT_FALSE(Logged("Loading Scene")) << "nothing confirmed yet";
  Click("Toggle_PrivacyPopup.AgeCheck");
  Click("Toggle_PrivacyPopup.Consent");
  Click("ConfirmButton");
  EXPECT_EQ(platform->settings().GetString("PrivacyOK", "false"), "true");
  ASSERT_TRUE(Until([] { return ActiveScene(kGarageSceneName) && manager() && !manager()->ownedCars.empty(); }));
  EXPECT_TRUE(Logged("Sign-In Successfully"));

  // The first visit's welcome; the first car is selected once it is closed.
  ASSERT_TRUE(Until([] { return Shown("InfoPopup") != nullptr; }));
  EXPECT_TRUE(Logged("Popup Welcome shown"));
  EXPECT_EQ(manager()->carSelectedIndex, -1);
  // The garage fades in from black; the fade's layer takes the clicks until it has cleared.
  ASSERT_TRUE(Until([] { return FaderManager::instance && !FaderManager::instance->IsFading(); }));
  Click("InfoPopupOK");
  ASSERT_TRUE(Until([] { return manager()->SelectedCar() != nullptr && Shown("CarInfoPanel"); }));
  Frames(40);  // the camera's move
  const std::string first = SelectedID();
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(TextOf("CarName"), manager()->SelectedCarDefinition()->carNameText);
  EXPECT_FALSE(Near(DrawnAt("CarInfoPanel"), Color32{0, 0, 0, 255}, 4)) << "the car panel is drawn";

  // Browsing moves from car to car (past the bonus car's placeholder, which has no record) to another
  // car the player owns, and shows its name.
  for (std::size_t i = 0; i < manager()->ownedCars.size(); ++i) {
    const CarCusto* before = manager()->SelectedCar();
    Click("NextCarButton");
    Frames(40);
    ASSERT_NE(manager()->SelectedCar(), before) << "the arrow moves the selection";
    if (!SelectedID().empty() && SelectedID() != first && manager()->SelectedCar()->playable) break;
  }
  ASSERT_NE(SelectedID(), first);
  ASSERT_FALSE(SelectedID().empty());
  EXPECT_EQ(TextOf("CarName"), manager()->SelectedCarDefinition()->carNameText);
  EXPECT_TRUE(Logged("Distance : "));

  // A new paint from the colour drawer: the swatch is drawn in the paint's colour.
  Click("ColorsTab");
  Frames(30);
  ASSERT_TRUE(Shown("PaintButton1"));
  const Color paint = manager()->SelectedCarDefinition()->carPaints.at(1).uiColor;
  EXPECT_TRUE(Near(DrawnAt("PaintButton1"), Color32::FromColor(paint)));
  Click("PaintButton1");
  EXPECT_EQ(manager()->SelectedCar()->currentColor(), 1);
  EXPECT_TRUE(Logged("Switch color 1 "));

  // The settings from the top bar: the sound level set by the pointer (stored, and drawn as the
  // slider's fill up to three quarters), a control mode, and the panel's close back to the garage.
  Click("SettingsButton");
  ASSERT_TRUE(Shown("SettingsPanel"));
  Click("TouchButtonsMode");
  EXPECT_EQ(platform->settings().GetInt("ControlMode", 0), 1);
  ClickAcross("SoundSlider", 0.75f);
  EXPECT_TRUE(Logged("sound volume set to 0.7"));
  EXPECT_NEAR(platform->settings().GetFloat("SoundVolume", 1), 0.75f, 0.01f);
  Frames(2);
  const Color32 fill = DrawnAcross("SoundSlider", 0.6f), track = DrawnAcross("SoundSlider", 0.9f);
  EXPECT_GT(fill.r, track.r + 60) << "the fill reaches past the middle and stops before the end";
  Click("CloseButton");
  EXPECT_FALSE(Shown("SettingsPanel"));
  EXPECT_FALSE(Shown("SettingsCanvas"));
  EXPECT_TRUE(Shown("CarInfoPanel"));

  // A challenge: the list (after its one-time popup) and its first entry.
  Click("ChallengesButton");
  ASSERT_TRUE(Until([] { return Shown("ChallengeSelection") && Shown("InfoPopup"); }));
  EXPECT_TRUE(Logged("Popup Challenge shown"));
  Click("InfoPopupOK");
  Click("ChallengeEntry0");
  EXPECT_EQ(manager()->challengeSelectedIndex, 0);
  Frames(2);
  EXPECT_TRUE(Shown("SelectedFrame"));
  Click("ChallengeBackButton");
  Frames(40);

  // Its leaderboard: the first-visit question, then the rivals' top scores.
  Click("LeaderboardsButton");
  ASSERT_TRUE(Until([] { return Shown("LeaderBoardPanel") && Shown("FirstTimePopup"); }));
  const std::string challenge = manager()->validChallenges.at(0)->name;
  EXPECT_TRUE(Logged(challenge + " selected, displaying scores ..."));
  Click("FirstTimePopup/Card/Yes");
  ASSERT_TRUE(Until([this] { return Logged("displaying centered scores ..."); }));
  Frames(2);
  EXPECT_EQ(TextOf("TopScores/Row0/Name").rfind("1. ", 0), 0u) << TextOf("TopScores/Row0/Name");
  EXPECT_FALSE(TextOf("TopScores/Row0/Value").empty());
  EXPECT_EQ(platform->settings().GetInt("leaderboardPrivacy", 2), 0);
  Click("LeaderboardBack");
  Frames(10);

  // The race: the list again, its first challenge, the loading screen and the countdown.
  Click("ChallengesButton");
  Frames(40);
  Click("ChallengeEntry0");
  Click("StartChallengeButton");
  EXPECT_TRUE(Logged("Garage: starting challenge " + challenge));
  // The invitation replaces the percentage once the race scene has loaded.
  ASSERT_TRUE(Until([] {
    Loading* loading = Loading::instance;
    return loading && loading->pressToStart && loading->pressToStart->activeSelf() && loading->progressLabel &&
           !loading->progressLabel->gameObject()->activeSelf();
  }, 1800));
  Click("PressToStart");
  const bool counting = Until([] { return RaceSequenceManager::instance && RaceSequenceManager::instance->current() >= RaceSequence::COUNTDOWN; }, 1800);
  ASSERT_TRUE(counting) << "state " << (RaceSequenceManager::instance ? static_cast<int>(RaceSequenceManager::instance->current()) : -1)
                        << " loading " << (Loading::instance != nullptr);

  // And back through the pause menu's garage button: the garage comes again with the car still chosen,
  // the camera handed to the player at it and its name on the screen.
  const std::string chosen = SelectedID();
  // The countdown fades the race in; the fade's layer takes the clicks until it has cleared.
  ASSERT_TRUE(Until([] { return Shown("PauseButton") && FaderManager::instance && !FaderManager::instance->IsFading(); }));
  Click("PauseButton");
  ASSERT_TRUE(Shown("PausePanel"));
  log.Clear();
  Click("PausePanel/GarageButton");
  ASSERT_TRUE(Until([] { return ActiveScene(kGarageSceneName) && Shown("CarBar") && FaderManager::instance &&
                                !FaderManager::instance->IsFading(); }, 1800));
  ASSERT_TRUE(Until([this] { return Logged("EnableFOS"); }));
  Frames(2);
  EXPECT_EQ(SelectedID(), chosen);
  const Transform* view = Camera::main()->transform();
  const Vector3 toCar = (manager()->SelectedCar()->transform()->position() - view->position()).normalized();
  EXPECT_GT(Vector3::Dot(view->forward(), toCar), 0.99f) << "the camera looks at the chosen car";
  EXPECT_EQ(TextOf("CarName"), manager()->SelectedCarDefinition()->carNameText);
  EXPECT_FALSE(Near(DrawnAt("CarInfoPanel"), Color32{0, 0, 0, 255}, 4)) << "the garage is drawn again";
  EXPECT_TRUE(Shown("ChallengesButton"));
}

}  // namespace
}  // namespace game
