// The garage screens on the real garage scene with the real records: the player's name, the one-time
// popups, the colour and bonus notices, taps on cars, the challenge list's locks, the locked-challenge
// sign, Escape, and the leaderboard screen under each privacy state, signed in and out.
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/camera/Camera.h"
#include "engine/camera/OrbitCameraController.h"
#include "engine/core/Engine.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Screen.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/localization/Localization.h"
#include "engine/log/Log.h"
#include "engine/services/Platform.h"
#include "engine/text/CompositeFormat.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/CarDefinition.h"
#include "game/core/ChallengeDefinition.h"
#include "game/core/PlayerData.h"
#include "game/devoptions/DebugOptions.h"
#include "game/frontend/AudioManager.h"
#include "game/garage/CarCusto.h"
#include "game/garage/ChallengeSelectionPanel.h"
#include "game/garage/GameManager.h"
#include "game/garage/GarageUIManager.h"
#include "game/garage/LeaderboardManager.h"
#include "game/garage/SlidingPanel.h"
#include "game/scenes/GameScenes.h"
#include "tests/game/scenes/FirstRunPlatform.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace game {
namespace {
using namespace engine;

// A first start with the consent given, signed in or (offline) not.
class GarageScreensTest : public ::testing::Test {
 protected:
  void Start(bool online) {
    Log::SetConsole(false);
    MainThreadQueue::Clear();
    PlatformOptions options = game::FirstRunOptions(folder.Path());
    options.offline = !online;
    platform = std::make_unique<Platform>(options);
    platform->settings().SetString("PrivacyOK", "true");
    platform->settings().SetString("Country", "MY");
    platform->application().SetQuitHandler([this] { ++quits; });
    engine = std::make_unique<Engine>();
    AudioSystem::Install(*engine, AudioOutput::Silent);
    TweenSystem::Install(*engine);
    script = InputSystem::Install(*engine)->SetSource(std::make_unique<ScriptedInputSource>());
    Screen::SetResolution(1280, 720);
    RegisterGameScenes();
    ASSERT_TRUE(SceneManager::LoadScene(kBootSceneIndex));
    ASSERT_TRUE(Until([] {
      const Scene* active = SceneManager::GetActiveScene();
      return active && active->name() == kGarageSceneName && GameManager::instance && GarageUI() &&
             !GameManager::instance->ownedCars.empty();
    }));
    Frames(2);
  }
  void TearDown() override {
    DebugOptions::Current().allChallengesUnlocked = false;
    engine.reset();
    MainThreadQueue::Clear();
  }
  void Frames(int n) { engine->loop().RunFrames(n); }
  bool Until(const std::function<bool()>& done) {
    for (int i = 0; i < 900 && !done(); ++i) Frames(1);
    return done();
  }
  // The first start's welcome closed, and the first car selected.
  void CloseWelcomeAndSelect() {
    GarageUI()->infoPopup->SetActive(false);
    ASSERT_TRUE(Until([] { return GameManager::instance->SelectedCar() != nullptr; }));
    Frames(60);
  }
  void SelectCar(const std::string& id) {
    for (const auto& car : GameManager::instance->ownedCars)
      if (car && car->carDefRef && car->carDefRef->ID == id) GameManager::instance->SelectCar(car.get());
    ASSERT_EQ(GameManager::instance->SelectedCarDefinition()->ID, id);
    Frames(60);
  }
  static GarageUIManager* GarageUI() { return Object::FindObjectOfType<GarageUIManager>(); }
  static GameManager& manager() { return *GameManager::instance; }
  static PlayerData& data() { return *PlayerData::instance; }
  static std::string TextIn(Object* object, const std::string& path) {
    Transform* found = object->transform()->Find(path);
    Text* text = found ? found->gameObject()->GetComponent<Text>() : nullptr;
    return text ? text->text : "<no " + path + ">";
  }
  bool Logged(const std::string& prefix) const {
    for (const std::string& line : log.Texts())
      if (line.rfind(prefix, 0) == 0) return true;
    return false;
  }
  int LoggedCount(const std::string& prefix) const {
    int count = 0;
    for (const std::string& line : log.Texts()) count += line.rfind(prefix, 0) == 0;
    return count;
  }

  testing_support::TemporaryFolder folder;
  std::unique_ptr<Platform> platform;
  std::unique_ptr<Engine> engine;
  ScriptedInputSource* script = nullptr;
  LogCapture log;
  int quits = 0;
};

TEST_F(GarageScreensTest, SignedOutTheNameIsAPlayerNumberThatCanBeEditedAndIsStoredAtOnce) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  GarageUIManager* ui = GarageUI();
  const std::string name = ui->playerNameField->text();
  // "Player" and a number from 100 to 999 (no std::regex: GCC 12 warns inside it under the sanitizers).
  const bool playerNumber = name.size() == 9 && name.starts_with("Player") && name[6] >= '1' && name[6] <= '9' &&
                            std::isdigit(static_cast<unsigned char>(name[7])) &&
                            std::isdigit(static_cast<unsigned char>(name[8]));
  EXPECT_TRUE(playerNumber) << name;
  EXPECT_TRUE(ui->playerNameField->IsEditable());
  EXPECT_TRUE(ui->nameChangeButton->activeSelf());
  EXPECT_EQ(data().GetString("PlayerName", ""), name);
}

TEST_F(GarageScreensTest, SignedInTheAliasIsShownAndTheNameControlIsHidden) {
  ASSERT_NO_FATAL_FAILURE(Start(true));
  GarageUIManager* ui = GarageUI();
  EXPECT_EQ(ui->playerNameField->text(), platform->gameServices().LocalPlayer().alias);
  EXPECT_FALSE(ui->playerNameField->IsEditable());
  EXPECT_FALSE(ui->nameChangeButton->activeSelf());
}

TEST_F(GarageScreensTest, TheWelcomeIsShownOnTheFirstVisitOnlyAndHoldsTheFirstSelectionBack) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  GarageUIManager* ui = GarageUI();
  EXPECT_TRUE(ui->InfoPopupShown());
  EXPECT_EQ(platform->settings().GetString("WelcomeShown", "false"), "true");
  EXPECT_EQ(TextIn(ui->infoPopup.get(), "Card/Title"), Localize("GarageUI.WelcomePopup.Title"));
  Frames(60);
  EXPECT_EQ(manager().carSelectedIndex, -1) << "no car behind the popup";
  ASSERT_NO_FATAL_FAILURE(CloseWelcomeAndSelect());
  EXPECT_TRUE(ui->carInfoPanel->activeSelf());
  EXPECT_EQ(ui->carInfoNameText->text, manager().SelectedCarDefinition()->carNameText);
  // The garage again (back from a race): no welcome.
  SceneManager::LoadScene(kGarageSceneName);
  ASSERT_TRUE(Until([] { return GarageUI() && GarageUI()->isActiveAndEnabled(); }));
  Frames(5);
  EXPECT_FALSE(GarageUI()->InfoPopupShown());
  EXPECT_EQ(LoggedCount("Popup Welcome shown ? false"), 1);
}

// The garage loaded again (back from a race or the scan screen): the car chosen before is still the
// selection, the new camera turns to it and its panels are up without waiting for a first selection.
TEST_F(GarageScreensTest, BackInTheGarageTheChosenCarIsInViewWithItsPanels) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  ASSERT_NO_FATAL_FAILURE(CloseWelcomeAndSelect());
  ASSERT_NO_FATAL_FAILURE(SelectCar("ALDA"));
  SceneManager::LoadScene(kGarageSceneName);
  ASSERT_TRUE(Until([] { return GarageUI() && GarageUI()->isActiveAndEnabled(); }));
  Frames(90);
  EXPECT_EQ(manager().SelectedCarDefinition()->ID, "ALDA");
  EXPECT_TRUE(GarageUI()->carInfoPanel->activeSelf());
  EXPECT_TRUE(GarageUI()->colorsPanel->activeSelf());
  Camera* camera = Camera::main();
  ASSERT_NE(camera, nullptr);
  auto* orbit = camera->GetComponent<OrbitCameraController>();
  ASSERT_NE(orbit, nullptr);
  EXPECT_EQ(orbit->target.get(), manager().SelectedCar()->transform());
  const Vector3 toCar = (manager().SelectedCar()->transform()->position() - camera->transform()->position()).normalized();
  EXPECT_GT(Vector3::Dot(camera->transform()->forward(), toCar), 0.99f);
}

// The car bar above the bottom row: the selected car's name and year while it is playable; for the
// bonus car's placeholder, which has no record and cannot be driven, the bar goes.
TEST_F(GarageScreensTest, TheCarBarNamesThePlayableCarSelected) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  ASSERT_NO_FATAL_FAILURE(CloseWelcomeAndSelect());
  GarageUIManager* ui = GarageUI();
  for (const char* id : {"ALDA", "LUMA"}) {
    ASSERT_NO_FATAL_FAILURE(SelectCar(id));
    EXPECT_TRUE(ui->carBar->activeInHierarchy()) << id;
    EXPECT_EQ(TextIn(ui->carBar.get(), "CarBarName"), manager().SelectedCarDefinition()->carNameText);
    EXPECT_EQ(TextIn(ui->carBar.get(), "CarBarYear"), manager().SelectedCarDefinition()->yearText);
  }
  CarCusto* placeholder = nullptr;
  for (const auto& car : manager().ownedCars)
    if (car && !car->playable) placeholder = car.get();
  ASSERT_NE(placeholder, nullptr);
  manager().SelectCar(placeholder);
  Frames(1);
  EXPECT_FALSE(ui->carBar->activeInHierarchy());
}

TEST_F(GarageScreensTest, NewColourAndBonusCarNotices) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  ASSERT_NO_FATAL_FAILURE(CloseWelcomeAndSelect());
  GarageUIManager* ui = GarageUI();
  auto notice = [ui] { return TextIn(ui->colorsUnlockedPopup.get(), "Card/Message"); };
  SlidingPanel* drawer = ui->colorsPanel->GetComponentInChildren<SlidingPanel>(true);
  ASSERT_NE(drawer, nullptr);
  EXPECT_EQ(drawer->currentState(), SlidingPanelState::CLOSED);
  struct Case {
    int points;
    bool color, bonus;
    std::string text;
  };
  const Case cases[] = {
      {100, true, false, Format(Localize("GarageUI.NewColorUnlockedFirstTime"))},
      {300, true, false, Format(Localize("GarageUI.NewColorUnlocked"), 300)},
      {1200, false, true, Format(Localize("GarageUI.NovaUnlocked"), 1200)},
      {1500, true, true, Format(Localize("GarageUI.NovaUnlocked"), 1500)},  // the bonus car's text wins
  };
  for (const Case& c : cases) {
    ui->colorsUnlockedPopup->SetActive(false);
    data().totalPoints = c.points;
    data().colorJustUnlocked = c.color;
    data().novaJustUnlocked = c.bonus;
    Frames(1);
    EXPECT_TRUE(ui->colorsUnlockedPopup->activeSelf()) << c.points;
    EXPECT_EQ(notice(), c.text) << c.points;
    EXPECT_FALSE(data().colorJustUnlocked);
    EXPECT_FALSE(data().novaJustUnlocked);
    Frames(30);
  }
  EXPECT_NE(drawer->currentState(), SlidingPanelState::CLOSED) << "the first notice opened the colour drawer";
}

TEST_F(GarageScreensTest, TapsOnTheSelectedCarOrBehindTheSettingsChangeNothing) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  ASSERT_NO_FATAL_FAILURE(CloseWelcomeAndSelect());
  GarageUIManager* ui = GarageUI();
  CarCusto* selected = manager().SelectedCar();
  CarCusto* other = nullptr;
  for (const auto& car : manager().ownedCars)
    if (car && car->carDefRef && car.get() != selected) other = car.get();
  ASSERT_NE(other, nullptr);
  ui->TapOnCar(selected);
  EXPECT_EQ(manager().SelectedCar(), selected);
  ui->helpCanvas->SetActive(true);
  ui->TapOnCar(other);
  EXPECT_EQ(manager().SelectedCar(), selected) << "the help screen is up";
  ui->helpCanvas->SetActive(false);
  ui->TapOnCar(other);
  EXPECT_EQ(manager().SelectedCar(), other);
}

TEST_F(GarageScreensTest, TheChallengeListOpensEntriesOneByOneAsTheEntryBeforeIsWon) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  ASSERT_NO_FATAL_FAILURE(CloseWelcomeAndSelect());
  ASSERT_NO_FATAL_FAILURE(SelectCar("ALDA"));
  GarageUIManager* ui = GarageUI();
  auto* list = ui->challengeSelecPanel->GetComponent<ChallengeSelectionPanel>();
  const auto& challenges = manager().SelectedCarDefinition()->challenges;
  ASSERT_GE(challenges.size(), 6u);
  auto open = [&] {
    ui->OpenChallengeSelection();
    std::vector<bool> states;
    for (std::size_t i = 0; i < 6; ++i) states.push_back(list->challengeButtons[i]->button->interactable);
    return states;
  };
  EXPECT_EQ(open(), (std::vector<bool>{true, false, false, true, false, false}));
  EXPECT_EQ(manager().challengeSelectedIndex, -1);
  data().challengeCompletion.push_back(challenges[0]->name);
  EXPECT_EQ(open(), (std::vector<bool>{true, true, false, true, false, false}));
  EXPECT_TRUE(list->challengeButtons[0]->stamp->activeSelf());
  EXPECT_FALSE(list->challengeButtons[1]->stamp->activeSelf());
  data().challengeCompletion.push_back(challenges[3]->name);
  EXPECT_EQ(open(), (std::vector<bool>{true, true, false, true, true, false}));
  DebugOptions::Current().allChallengesUnlocked = true;
  EXPECT_EQ(open(), (std::vector<bool>(6, true)));
}

TEST_F(GarageScreensTest, StartingALockedChallengeSaysSoOnScreenAndLaunchesNothing) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  ASSERT_NO_FATAL_FAILURE(CloseWelcomeAndSelect());
  GarageUIManager* ui = GarageUI();
  ui->OpenChallengeSelection();
  ui->infoPopup->SetActive(false);  // the list's one-time popup
  ui->SelectChallenge(1);
  ui->SelectChallenge(-1);
  EXPECT_EQ(manager().challengeSelectedIndex, 1) << "an index outside the list keeps the selection";
  ui->LaunchSelectedChallenge();
  EXPECT_TRUE(ui->noticePopup->activeSelf());
  EXPECT_EQ(TextIn(ui->noticePopup.get(), "Card/Message"), Localize("GarageUI.ChallengeLocked"));
  Frames(5);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), kGarageSceneName);
  // Enter does the same from the keyboard.
  ui->noticePopup->SetActive(false);
  script->KeyPress(Time::frameCount() + 1, KeyCode::Return);
  Frames(3);
  EXPECT_TRUE(ui->noticePopup->activeSelf());
}

TEST_F(GarageScreensTest, EscapeClosesTheTopMostScreenThenQuits) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  ASSERT_NO_FATAL_FAILURE(CloseWelcomeAndSelect());
  GarageUIManager* ui = GarageUI();
  ui->OpenChallengeSelection();
  ASSERT_TRUE(ui->infoPopup->activeSelf());  // the list's one-time popup over it
  auto escape = [this] {
    script->KeyPress(Time::frameCount() + 1, KeyCode::Escape);
    Frames(3);
  };
  escape();
  EXPECT_FALSE(ui->infoPopup->activeSelf());
  EXPECT_TRUE(ui->challengeSelecPanel->activeSelf());
  EXPECT_EQ(quits, 0);
  escape();
  EXPECT_FALSE(ui->challengeSelecPanel->activeSelf());
  EXPECT_EQ(quits, 0);
  escape();
  EXPECT_EQ(quits, 1);
}

// The settings from the garage's top bar: the panel opens over the garage, which keeps its car and
// its keys while the panel has them, changes are stored and shown again when it reopens, and both the
// panel's own close and Escape lead back to the garage (not out of the game).
TEST_F(GarageScreensTest, TheSettingsButtonOpensThePanelWhoseChangesAreStoredAndWhichClosesBack) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  ASSERT_NO_FATAL_FAILURE(CloseWelcomeAndSelect());
  GarageUIManager* ui = GarageUI();
  auto press = [](const std::string& name) {
    Object* object = Object::Find(name);
    ASSERT_NE(object, nullptr) << name;
    ASSERT_TRUE(object->activeInHierarchy()) << name << " is not shown";
    EXPECT_TRUE(object->GetComponent<Button>()->Press()) << name;
  };
  auto key = [this](KeyCode code) {
    script->KeyPress(Time::frameCount() + 1, code);
    Frames(3);
  };
  auto slider = [](const char* name) { return Object::Find(name)->GetComponent<Slider>(); };
  CarCusto* car = manager().SelectedCar();

  ASSERT_NO_FATAL_FAILURE(press("SettingsButton"));
  Frames(2);
  ASSERT_TRUE(ui->settingsCanvas->activeInHierarchy());
  EXPECT_TRUE(Object::Find("SettingsPanel")->activeInHierarchy());
  EXPECT_TRUE(ui->HelpOrSettingsShown());
  EXPECT_FALSE(ui->noticePopup->activeSelf()) << "no 'not available' notice any more";

  // The pointer: the music slider, stored and applied; a mode button.
  slider("MusicSlider")->SetValue(0.5f);
  EXPECT_FLOAT_EQ(data().GetFloat("MusicVolume", 1), 0.5f);
  ASSERT_NO_FATAL_FAILURE(press("SteeringWheelMode"));
  EXPECT_EQ(data().GetInt("ControlMode", 0), 3);

  // The keys: Down to the effects' row (the seventh), Left twice lowers it by tenths; Right and Left
  // move nothing in the garage behind, whose car stays.
  for (int i = 0; i < 6; ++i) key(KeyCode::DownArrow);
  key(KeyCode::LeftArrow);
  key(KeyCode::LeftArrow);
  EXPECT_NEAR(data().GetFloat("SfxVolume", 1), 0.8f, 1e-4f);
  EXPECT_EQ(manager().SelectedCar(), car) << "the arrows belong to the panel";
  // Up to the brake assist's row: the arrows press its step buttons (fifths).
  for (int i = 0; i < 5; ++i) key(KeyCode::UpArrow);
  key(KeyCode::LeftArrow);
  EXPECT_NEAR(data().GetFloat("BrakeAssist", -1), 0.0f, 1e-4f) << "from the driver's 0, clamped";
  key(KeyCode::RightArrow);
  key(KeyCode::RightArrow);
  EXPECT_NEAR(data().GetFloat("BrakeAssist", -1), 0.4f, 1e-4f);
  EXPECT_NEAR(slider("BrakeAssistSlider")->value(), 0.4f, 1e-4f) << "the slider follows the step buttons";

  // Escape closes the panel and its screen, and the garage is still there.
  key(KeyCode::Escape);
  EXPECT_FALSE(ui->settingsCanvas->activeInHierarchy());
  EXPECT_EQ(quits, 0);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), kGarageSceneName);

  // Reopened, the sliders show what was stored; Down to the last row, Right twice to the close button
  // and Enter closes it with the panel's own button.
  ASSERT_NO_FATAL_FAILURE(press("SettingsButton"));
  Frames(2);
  EXPECT_FLOAT_EQ(slider("MusicSlider")->value(), 0.5f);
  EXPECT_NEAR(slider("EffectsSlider")->value(), 0.8f, 1e-4f);
  key(KeyCode::UpArrow);
  key(KeyCode::RightArrow);
  key(KeyCode::RightArrow);
  key(KeyCode::Return);
  EXPECT_FALSE(ui->settingsCanvas->activeInHierarchy());
  EXPECT_EQ(quits, 0);
  // The garage's own keys are back.
  key(KeyCode::RightArrow);
  Frames(60);
  EXPECT_NE(manager().SelectedCar(), car);
}

// Each control sounds as what it does: confirm for what opens or chooses, slide for browsing, the
// drawer and the settings panel coming in, back for what closes or says no. A new sound cuts the last,
// so the one heard after a click is the only one playing.
TEST_F(GarageScreensTest, TheGarageControlsMakeTheirInterfaceSounds) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  ASSERT_NO_FATAL_FAILURE(CloseWelcomeAndSelect());
  ASSERT_NO_FATAL_FAILURE(SelectCar("ALDA"));
  EXPECT_FALSE(Logged("Garage: the button")) << "every button has its sound";
  AudioManager* audio = AudioManager::instance;
  ASSERT_NE(audio, nullptr);
  using Clip = std::shared_ptr<AudioClip> AudioManager::*;
  struct Case {
    const char* button;
    Clip sound;
    int challenge = -1;  // chosen in the list first
  };
  const Case cases[] = {
      {"ColorsTab", &AudioManager::slideSound},
      {"PaintButton0", &AudioManager::validSound},     {"HelpButton", &AudioManager::validSound},
      {"HelpNext", &AudioManager::slideSound},         {"HelpClose", &AudioManager::backSound},
      {"ChallengesButton", &AudioManager::validSound}, {"InfoPopupOK", &AudioManager::backSound},
      {"ChallengeEntry0", &AudioManager::validSound},  {"StartChallengeButton", &AudioManager::backSound, 1},  // locked
      {"OK", &AudioManager::backSound},                {"ChallengeBackButton", &AudioManager::backSound},
      {"SettingsButton", &AudioManager::slideSound},   {"CloseButton", &AudioManager::backSound},
      {"NextCarButton", &AudioManager::slideSound},    {"QuitButton", &AudioManager::backSound},
  };
  for (const Case& c : cases) {
    if (c.challenge >= 0) GarageUI()->SelectChallenge(c.challenge);
    Frames(2);
    Object* object = nullptr;
    for (Button* button : Object::FindObjectsOfType<Button>())
      if (button->gameObject()->name() == c.button && button->isActiveAndEnabled()) object = button->gameObject();
    ASSERT_NE(object, nullptr) << c.button << " is not shown";
    ASSERT_TRUE(object->GetComponent<Button>()->Press()) << c.button;
    const AudioClip* expected = (audio->*c.sound).get();
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(audio->effectsSource()->playingOneShots(), std::vector<const AudioClip*>{expected}) << c.button;
  }
  EXPECT_EQ(quits, 1);
  // Escape closing a popup sounds as its button does.
  GarageUI()->OpenInfoPopup("GarageUI.WelcomePopup");
  script->KeyPress(Time::frameCount() + 1, KeyCode::Escape);
  Frames(3);
  EXPECT_FALSE(GarageUI()->InfoPopupShown());
  EXPECT_EQ(audio->effectsSource()->playingOneShots(), std::vector<const AudioClip*>{audio->backSound.get()});
}

// The leaderboard screen of the selected car, opened as its button does.
class LeaderboardScreenTest : public GarageScreensTest {
 protected:
  LeaderboardManager* Open() {
    GarageUIManager* ui = GarageUI();
    ui->OpenLeaderBoard();
    ui->LeaderBoardPanel->SetActive(true);
    auto* board = ui->LeaderBoardPanel->GetComponent<LeaderboardManager>();
    Until([] { return !PlayerData::instance->leaderboardLoading; });
    Frames(2);
    return board;
  }
  static std::vector<std::string> Names(const std::vector<Ref<Text>>& rows) {
    std::vector<std::string> names;
    for (const Ref<Text>& row : rows) names.push_back(row->text);
    return names;
  }
  static bool Has(const std::vector<std::string>& rows, const std::string& alias) {
    for (const std::string& row : rows)
      if (row.find(". " + alias) != std::string::npos) return true;
    return false;
  }
  // A best score of the car's first challenge, reported as a race's result is.
  const ChallengeDefinition& RecordFirstChallenge(float seconds) {
    const ChallengeDefinition& first = *manager().SelectedCarDefinition()->challenges.at(0);
    data().challengeScores[first.name] = seconds;
    data().ReportScoreToLeaderboard(first.name, seconds * 100.0);
    Frames(2);
    return first;
  }
};

TEST_F(LeaderboardScreenTest, TheFirstVisitAsksAndHidesThePlayersOwnTopScoreUntilAnswered) {
  ASSERT_NO_FATAL_FAILURE(Start(true));
  ASSERT_NO_FATAL_FAILURE(CloseWelcomeAndSelect());
  ASSERT_NO_FATAL_FAILURE(SelectCar("ALDA"));
  RecordFirstChallenge(60.0f);  // better than every rival
  const std::string alias = platform->gameServices().LocalPlayer().alias;
  LeaderboardManager* board = Open();
  EXPECT_TRUE(board->firstTimePopup->activeSelf());
  EXPECT_TRUE(board->privacy);
  EXPECT_TRUE(board->checkmark->activeSelf());
  EXPECT_TRUE(board->playerScoreHidden->activeSelf());
  const std::vector<std::string> hidden = Names(board->topScoresNames);
  EXPECT_FALSE(Has(hidden, alias)) << hidden[0];
  EXPECT_EQ(hidden[0].rfind("1. ", 0), 0u) << "the ranks close up: " << hidden[0];
  EXPECT_TRUE(Logged("Hiding player score."));
  // The list around the player shows the player's own row, highlighted.
  EXPECT_TRUE(Has(Names(board->playerCenteredScoresNames), alias));

  board->SetPrivacy(false);
  Until([] { return !PlayerData::instance->leaderboardLoading; });
  Frames(2);
  EXPECT_EQ(board->topScoresNames[0]->text, "1. " + alias);
  EXPECT_EQ(board->topScoresValues[0]->text, "1:00.00");
  EXPECT_EQ(data().GetInt("leaderboardPrivacy", 2), 0);
  EXPECT_FALSE(board->checkmark->activeSelf());
}

TEST_F(LeaderboardScreenTest, SwitchingPrivacyOffReportsEveryBestScoreAndOnReportsNothing) {
  ASSERT_NO_FATAL_FAILURE(Start(true));
  ASSERT_NO_FATAL_FAILURE(CloseWelcomeAndSelect());
  ASSERT_NO_FATAL_FAILURE(SelectCar("ALDA"));
  data().SetInt("leaderboardPrivacy", 1);
  const auto& challenges = manager().SelectedCarDefinition()->challenges;
  data().challengeScores[challenges.at(0)->name] = 100.0f;
  data().challengeScores[challenges.at(1)->name] = 110.0f;
  LeaderboardManager* board = Open();
  EXPECT_FALSE(board->firstTimePopup->activeSelf());
  log.Clear();
  board->TentativeTogglePrivacy();  // on -> asks first
  EXPECT_TRUE(board->privacyPopup->activeSelf());
  EXPECT_TRUE(board->privacy);
  Frames(2);
  EXPECT_FALSE(Logged("Request to report score"));
  board->SetPrivacy(false);  // the popup's yes
  Until([] { return !PlayerData::instance->leaderboardLoading; });
  Frames(3);
  EXPECT_TRUE(Logged("Request to report score to leaderboard with GID= " + challenges[0]->name + " finished successfully."));
  EXPECT_TRUE(Logged("Request to report score to leaderboard with GID= " + challenges[1]->name + " finished successfully."));
  log.Clear();
  board->TentativeTogglePrivacy();  // off -> on at once
  EXPECT_TRUE(board->privacy);
  Frames(3);
  EXPECT_FALSE(Logged("Request to report score"));
  EXPECT_EQ(data().GetInt("leaderboardPrivacy", 2), 1);
}

TEST_F(LeaderboardScreenTest, SignedOutNoQueryIsMadeAndTheRetrySendsTheScoresKeptMeanwhile) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  ASSERT_NO_FATAL_FAILURE(CloseWelcomeAndSelect());
  ASSERT_NO_FATAL_FAILURE(SelectCar("ALDA"));
  const ChallengeDefinition& first = RecordFirstChallenge(60.0f);
  EXPECT_TRUE(Logged("Request to report score to leaderboard with GID= " + first.name + " failed."));
  LeaderboardManager* board = Open();
  EXPECT_TRUE(board->reconnectiOS->gameObject()->activeSelf());
  EXPECT_TRUE(board->noPlayerScore->activeSelf());
  EXPECT_FALSE(Logged("GetTopScores for"));
  // The network is back: the retry signs in, sends the kept best score and loads the lists.
  platform->gameServices().SetOffline(false);
  board->ReconnectGameServices();
  Until([] { return !PlayerData::instance->leaderboardLoading; });
  Frames(5);
  EXPECT_TRUE(Logged("Sign-In Successfully"));
  EXPECT_TRUE(Logged("Request to report score to leaderboard with GID= " + first.name + " finished successfully."));
  EXPECT_FALSE(board->reconnectiOS->gameObject()->activeSelf());
  EXPECT_TRUE(Logged("displaying centered scores ..."));
}

TEST_F(LeaderboardScreenTest, TheButtonIsGreyForTheBonusCarAndWithoutASelection) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  Object* button = Object::Find("LeaderboardsButton");
  ASSERT_NE(button, nullptr);
  Frames(1);
  EXPECT_FALSE(button->GetComponent<Button>()->interactable) << "no car selected";
  ASSERT_NO_FATAL_FAILURE(CloseWelcomeAndSelect());
  Frames(1);
  EXPECT_TRUE(button->GetComponent<Button>()->interactable);
  CarCusto* placeholder = nullptr;
  for (const auto& car : manager().ownedCars)
    if (car && !car->playable && !car->carDefRef) placeholder = car.get();
  ASSERT_NE(placeholder, nullptr) << "the bonus car's placeholder stands in a first garage";
  manager().SelectCar(placeholder);
  Frames(1);
  EXPECT_FALSE(button->GetComponent<Button>()->interactable);
  EXPECT_NE(button->transform()->Find("Label")->gameObject()->GetComponent<Text>()->color, Color(1, 1, 1, 1));
}

TEST_F(LeaderboardScreenTest, WithNoChallengeSelectedLoadingSaysSo) {
  ASSERT_NO_FATAL_FAILURE(Start(true));
  ASSERT_NO_FATAL_FAILURE(CloseWelcomeAndSelect());
  LeaderboardManager* board = Open();
  board->gameObject()->SetActive(false);
  manager().validChallenges.clear();
  board->gameObject()->SetActive(true);
  EXPECT_TRUE(board->selectedChallenge().empty());
  board->LoadScores();
  EXPECT_TRUE(board->loadingSprite->activeSelf());
  EXPECT_EQ(TextIn(board->loadingSprite.get(), "Text"), Localize("Leaderboard.NotSelected"));
}

}  // namespace
}  // namespace game
