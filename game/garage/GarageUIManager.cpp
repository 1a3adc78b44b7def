/*
 * Runs the garage screen by polling: each frame Update copies the state of the garage manager and
 * the player data into texts, bars and visibility, then handles announcements, idle drift and the
 * Escape key. Button operations write the selection back into the manager or ask it to load a
 * race, and the next frame shows the result. Screen parts are optional references, and the small
 * helpers here skip an unset one. Visibility of the objects themselves is the record of which
 * popup or canvas is open, so no separate state has to be kept in step.
 */
#include "game/garage/GarageUIManager.h"

#include "engine/camera/Camera.h"
#include "engine/camera/OrbitCameraController.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/localization/Localization.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/services/Platform.h"
#include "engine/text/CompositeFormat.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/CarDefinition.h"
#include "game/core/ChallengeDefinition.h"
#include "game/core/PlayerData.h"
#include "game/driving/ControlsConfig.h"
#include "game/frontend/AudioManager.h"
#include "game/frontend/FaderManager.h"
#include "game/frontend/GameLinks.h"
#include "game/frontend/GameServicesSignIn.h"
#include "game/frontend/LocalizedLabel.h"
#include "game/garage/CarCusto.h"
#include "game/garage/ChallengeSelectionPanel.h"
#include "game/garage/GameManager.h"
#include "game/garage/GarageKeyboardControls.h"
#include "game/garage/GarageProgress.h"
#include "game/garage/ScreenshotShare.h"
#include "game/garage/SlidingPanel.h"

namespace game {
using namespace engine;

namespace {
// A bar's length in layout units: its width relative to its anchors.
void SetBar(const Ref<Image>& bar, float units) {
  // An unset bar or text is skipped, so a layout may leave out any of these widgets.
  if (!bar) return;
  if (RectTransform* rect = bar->rectTransform()) rect->SetSizeWithCurrentAnchors(0, units);
}
void SetText(const Ref<Text>& text, const std::string& value) {
  if (text) text->text = value;
}
// Null covers three cases alike: no manager, no selected car, or a selected car without a
// definition. Callers treat all of them as no car selected.
const CarDefinition* SelectedDefinition() {
  CarCusto* car = GameManager::instance ? GameManager::instance->SelectedCar() : nullptr;
  return car ? car->carDefRef : nullptr;
}
}  // namespace

// Asks for visibility in the whole hierarchy, so an object that is itself active under a hidden
// parent counts as not shown. SetShown changes only the object's own flag.
bool GarageUIManager::Shown(const Ref<Object>& object) { return object && object->activeInHierarchy(); }
void GarageUIManager::SetShown(const Ref<Object>& object, bool shown) {
  if (object) object->SetActive(shown);
}

// Registered in Awake rather than Start, so that the screens can already be found when components
// start.
void GarageUIManager::Awake() { GarageUI::SetCurrent(this); }

void GarageUIManager::OnDestroy() {
  // Clears the registration only if it is still this one; screens that have registered since then
  // stay current.
  if (GarageUI::Current() == this) GarageUI::SetCurrent(nullptr);
}

// Settles the player's name first, then the scores, the welcome popup and the panels. The platform
// alias, or a random name when signed out, is only the default: a name already stored in the
// player data wins.
void GarageUIManager::Start() {
  Platform* platform = Platform::Current();
  const bool signedIn = platform && platform->gameServices().IsAuthenticated();
  std::string name = signedIn ? platform->gameServices().LocalPlayer().alias
                              : "Player" + std::to_string(Random::Default().Range(100, 1000));
  if (PlayerData::instance) name = PlayerData::instance->GetString("PlayerName", name);
  if (playerNameField) {
    playerNameField->SetTextWithoutNotify(name);
    // A signed-in player cannot edit the name, and the change button is hidden to match.
    playerNameField->readOnly = signedIn;
  }
  SetShown(nameChangeButton, !signedIn);
  // Stores the name just put in the field, so a random one such as Player417 is kept for the next
  // start instead of being drawn again.
  SavePlayerName();
  // Scores recorded while signed out (the boot's sign-in finished before the player data loaded).
  if (signedIn) ReportAllBestScores();
  CheckOpenInfoPopup("Welcome");
  // Back from a race or the scan screen the car is still selected: its panels are shown at once.
  if (GameManager::instance && GameManager::instance->SelectedCar()) ShowCarInfoAndColorPanels();
}

void GarageUIManager::Update() {
  GameManager* manager = GameManager::instance;
  PlayerData* data = PlayerData::instance;
  // RefreshCounters, AnnounceUnlocks and DriftWhenIdle dereference both singletons unchecked and
  // rely on this test. Until both exist, Escape is not handled either.
  if (!manager || !data) return;
  const bool anyCar = !manager->ownedCars.empty();
  SetShown(carUI, anyCar);
  SetShown(noCarUI, !anyCar);
  CarCusto* selected = manager->SelectedCar();
  SetShown(carBar, selected && selected->playable);
  RefreshCounters();
  if (selected && selected->carDefRef) {
    SetText(carInfoNameText, selected->carDefRef->carNameText);
    SetText(carInfoPanelText, selected->carDefRef->carInfoText);
  }
  AnnounceUnlocks();
  DriftWhenIdle();
  FollowSettingsPanel();
  // Listening is false while a fade runs, so Escape cannot close a layer or quit in the middle of
  // a scene change.
  if (Input::GetKeyDown(KeyCode::Escape) && GarageKeyboardControls::Listening()) Back();
}

// Needs the manager and the player data to exist. The number of owned cars comes from the player
// data and the number of slots from the manager's anchors: 3 cars on 12 anchors show "3" and "/12"
// and a bar of 25 units.
void GarageUIManager::RefreshCounters() {
  GameManager& manager = *GameManager::instance;
  PlayerData& data = *PlayerData::instance;
  SetText(pointsTotal, std::to_string(data.totalPoints));
  const int owned = static_cast<int>(data.unlockedCars.size());
  const int slots = static_cast<int>(manager.carAnchors.size());
  SetText(carOwned, Localize("GarageUI.Garage") + ": " + std::to_string(owned));
  SetText(totalAnchors, "/" + std::to_string(slots));
  SetBar(carOwnedGauge, OwnedCarsGaugeWidth(owned, slots));
  const int colors = static_cast<int>(data.unlockedColors.size());
  SetBar(colorsProgressGauge, ColorsGaugeWidth(colors));
  SetText(colorsUnlocked, std::to_string(colors));
  SetBar(challengesProgressGauge, static_cast<float>(ChallengesGaugeWidth(data.completedChallenges, data.totalChallenges)));
  SetText(challengesUnlocked, std::to_string(data.completedChallenges));
  SetText(totalChallenges, "/" + std::to_string(data.totalChallenges));
}

// Consumes two one-shot flags in the player data. Each is cleared before its message is shown, so
// an unlock is announced in one frame only. Both messages share one popup and its text, the colour
// being handled first and the bonus car second.
void GarageUIManager::AnnounceUnlocks() {
  PlayerData& data = *PlayerData::instance;
  auto announce = [this](const std::string& message) {
    SetShown(colorsUnlockedPopup, true);
    if (Text* text = colorsUnlockedPopup ? colorsUnlockedPopup->GetComponentInChildren<Text>() : nullptr) text->text = message;
  };
  if (data.colorJustUnlocked) {
    data.colorJustUnlocked = false;
    if (SlidingPanel* drawer = colorsPanel ? colorsPanel->GetComponentInChildren<SlidingPanel>(true) : nullptr)
      drawer->TogglePanel();
    // The first-time text depends on the total being exactly 100 points; at 200 the general text
    // is used, with 200 filled in.
    announce(data.totalPoints == 100 ? Format(Localize("GarageUI.NewColorUnlockedFirstTime"))
                                     : Format(Localize("GarageUI.NewColorUnlocked"), data.totalPoints));
  }
  if (data.novaJustUnlocked) {
    data.novaJustUnlocked = false;
    announce(Format(Localize("GarageUI.NovaUnlocked"), data.totalPoints));
  }
}

// Counts the time without a touch while a car is selected, and past the delay feeds the orbit a
// small drag each frame. The drag is the drift speed divided by the orbit's pan velocity, 0.2 / 4
// = 0.05 for a velocity of 4, which is why a velocity of 0 or less is left out.
void GarageUIManager::DriftWhenIdle() {
  GameManager& manager = *GameManager::instance;
  // Without a selected car the clock is held at zero, so the full delay runs after the first
  // selection.
  if (Input::GetMouseButtonDown(0) || Input::touchCount() > 0 || manager.carSelectedIndex == -1) {
    idleTime_ = 0;
    return;
  }
  idleTime_ += Time::deltaTime();
  Camera* camera = Camera::main();
  auto* orbit = camera ? camera->GetComponent<OrbitCameraController>() : nullptr;
  // An open info popup stops the drift but not the clock, so the drift resumes as soon as the
  // popup closes.
  if (!orbit || !orbit->enabled() || Shown(infoPopup) || idleTime_ <= kIdleDriftDelay) return;
  // While the manager is tweening the object the orbit moves, drifting would compete with that
  // move.
  if (manager.cameraTweens && manager.cameraTweens->IsTweening(orbit->moved())) return;
  // The orbit turns as a slow horizontal drag would.
  if (orbit->horizontalPanVelocity > 0) orbit->Orbit(Vector2(kIdleDriftSpeed / orbit->horizontalPanVelocity, 0));
}

void GarageUIManager::SavePlayerName() {
  if (PlayerData::instance && playerNameField) PlayerData::instance->SetString("PlayerName", playerNameField->text());
}

// Each panel flips from its own state, so the two move together only if they were both shown or
// both hidden before.
void GarageUIManager::ToggleCarInfoPanel() {
  SetShown(carInfoPanel, !Shown(carInfoPanel));
  SetShown(colorsPanel, !Shown(colorsPanel));
}

// Selects the tapped car through the manager, then shows its panels. With a car already selected,
// a tap is ignored if it is on the same car or if a popup, help or settings is up.
void GarageUIManager::TapOnCar(CarCusto* car) {
  GameManager* manager = GameManager::instance;
  if (!manager || !car) return;
  const CarDefinition* selected = SelectedDefinition();
  // These checks apply only once a car is selected, so the first car can be picked even while the
  // welcome popup is open.
  if (selected) {
    // Compared by definition ID, so another object with the same definition counts as the car
    // already selected.
    if (car->carDefRef && car->carDefRef->ID == selected->ID) return;
    if (Shown(infoPopup) || HelpOrSettingsShown()) return;
  }
  manager->SelectCar(car);
  ShowCarInfoAndColorPanels();
}

void GarageUIManager::PlayCarSound() {
  AudioManager::PlayCarStart();
}

void GarageUIManager::SwitchColor(int32_t colorIndex) {
  CarCusto* car = GameManager::instance ? GameManager::instance->SelectedCar() : nullptr;
  if (car) car->SwitchColor(colorIndex);
}

void GarageUIManager::StartTestDrive() {
  Log::Info("start test drive");
  GameManager* manager = GameManager::instance;
  if (!manager) return;
  // A negative index means that no car is selected; the first one is taken instead.
  if (manager->carSelectedIndex < 0) manager->carSelectedIndex = 0;
  LoadTestDriveScene();
}

void GarageUIManager::LoadTestDriveScene() {
  Log::Info("load test drive scene");
  GameManager* manager = GameManager::instance;
  const ChallengeDefinition* challenge = manager ? manager->SelectedChallenge() : nullptr;
  // The race scene comes from the selected challenge, so without one there is nothing to load and
  // the garage stays as it is.
  if (!challenge) {
    Log::Warning("No challenge selected: no test drive");
    return;
  }
  PlayCarSound();
  manager->StartLoadRace(challenge->sceneName);
}

void GarageUIManager::GoToLeftCar() {
  Camera* camera = Camera::main();
  CarCusto* car = GameManager::instance ? GameManager::instance->SelectedCar() : nullptr;
  // The sign tells which way the car faces relative to the view. Below zero the two look in
  // opposite directions, so the car's front is towards the player and its left and right are
  // mirrored on screen; the step through the roster is swapped accordingly.
  const float facing = camera && car ? Vector3::Dot(camera->transform()->forward(), car->transform()->forward()) : 0.0f;
  if (facing < 0) NextCar(); else PreviousCar();
}

void GarageUIManager::GoToRightCar() {
  Camera* camera = Camera::main();
  CarCusto* car = GameManager::instance ? GameManager::instance->SelectedCar() : nullptr;
  const float facing = camera && car ? Vector3::Dot(camera->transform()->forward(), car->transform()->forward()) : 0.0f;
  if (facing > 0) NextCar(); else PreviousCar();
}

void GarageUIManager::NextCar() {
  if (GameManager::instance) GameManager::instance->SwitchToNextCar();
}

void GarageUIManager::PreviousCar() {
  if (GameManager::instance) GameManager::instance->SwitchToPreviousCar();
}

void GarageUIManager::NextChallenge() {
  GameManager* manager = GameManager::instance;
  if (!manager) return;
  // The index handed over can be -1, as SetChallengeList leaves it until a challenge is picked.
  manager->challengeSelectedIndex = NextChallengeIndex(manager->challengeSelectedIndex, static_cast<int32_t>(manager->validChallenges.size()));
}

void GarageUIManager::PreviousChallenge() {
  GameManager* manager = GameManager::instance;
  if (!manager) return;
  manager->challengeSelectedIndex = PreviousChallengeIndex(manager->challengeSelectedIndex, static_cast<int32_t>(manager->validChallenges.size()));
}

void GarageUIManager::SelectChallenge(int32_t i) {
  GameManager* manager = GameManager::instance;
  // An index outside the list leaves the selection unchanged: with 3 challenges only 0 to 2 are
  // taken.
  if (manager && i >= 0 && i < static_cast<int32_t>(manager->validChallenges.size())) manager->challengeSelectedIndex = i;
}

// Needs a manager and a selected definition, which both callers check first. It replaces the
// manager's list with that of the selected car and passes the same list to the panel, so that an
// index picked there fits the manager's list.
void GarageUIManager::SetChallengeList(Object* panelOwner) {
  GameManager& manager = *GameManager::instance;
  manager.validChallenges = SelectedDefinition()->challenges;
  if (ChallengeSelectionPanel* list = panelOwner ? panelOwner->GetComponentInChildren<ChallengeSelectionPanel>(true) : nullptr)
    list->SetChallenges(manager.validChallenges);
  // The old index belonged to the previous list and could point at another challenge or past the
  // end.
  manager.challengeSelectedIndex = -1;
}

void GarageUIManager::OpenChallengeSelection() {
  // Comes before the car check, so the explanation appears on the first attempt even if no car is
  // selected.
  CheckOpenInfoPopup("Challenge");
  if (!GameManager::instance || !SelectedDefinition()) {
    Log::Error("Please select a car");
    return;
  }
  SetChallengeList(challengeSelecPanel.get());
  SetShown(challengeSelecPanel, true);
}

void GarageUIManager::OpenLeaderBoard() {
  if (!GameManager::instance || !SelectedDefinition()) {
    Log::Error("Please select a car");
    return;
  }
  SetChallengeList(LeaderBoardPanel.get());
}

void GarageUIManager::LaunchSelectedChallenge() {
  GameManager* manager = GameManager::instance;
  const ChallengeDefinition* challenge = manager ? manager->SelectedChallenge() : nullptr;
  // The flag is set on launch and never cleared, so further presses while the race loads do not
  // start a second load.
  if (!challenge || launched_) return;
  // Tested before the flag is set, so a refused attempt leaves the player free to choose an open
  // challenge and start that.
  if (!GarageKeyboardControls::ChallengeOpen(manager->validChallenges, manager->challengeSelectedIndex)) {
    Log::Info("Garage: challenge {} is locked", challenge->name);
    UISoundCancel();
    ShowChallengeLocked();
    return;
  }
  Log::Info("Garage: starting challenge {} ({})", challenge->name, challenge->sceneName);
  launched_ = true;
  PlayCarSound();
  manager->StartLoadRace(challenge->sceneName);
}

// With a fader and a manager the scan scene is loaded directly behind a fade, without going
// through StartCarScan. If either is missing, LaunchScanForReal is used, which does nothing
// without a manager.
void GarageUIManager::LaunchScan() {
  if (!GameManager::instance || !FaderManager::instance) {
    LaunchScanForReal();
    return;
  }
  StartRoutine(FaderManager::instance->LoadSceneWithFade(GameManager::instance->carScanSceneName(), 0.3f,
                                                         Localize("CarScan.Loading"), LoadSceneMode::Single));
}

void GarageUIManager::LaunchScanForReal() {
  if (GameManager::instance) GameManager::instance->StartCarScan();
}

void GarageUIManager::PhotoMode() {
  // The garage canvas stays hidden until FinishedSharing or Back shows it again; a new way out of
  // photo mode has to do the same.
  SetShown(screenCanvas, false);
  SetShown(photoModeCanvas, true);
}

// Starts a chain of callbacks: the flash leads to EndScreenshot, the share to FinishedSharing,
// which restores the canvases. Without a fader the flash is skipped and the rest runs as usual.
void GarageUIManager::ScreenshotAndShare() {
  // The callback may run after this component is gone, so it holds a checked reference rather than
  // a bare this.
  Ref<GarageUIManager> self(this);
  if (!FaderManager::instance) {
    EndScreenshot();
    return;
  }
  FaderManager::instance->Flash([self] {
    if (self) self->EndScreenshot();
  });
}

void GarageUIManager::EndScreenshot() {
  Ref<GarageUIManager> self(this);
  ShareScreenshot([self](ShareResult result) {
    if (self) self->FinishedSharing(result);
  });
}

// Restores the garage canvas whatever the result, so a share that did not go through also leads
// out of photo mode.
void GarageUIManager::FinishedSharing(ShareResult result) {
  Log::Info("Finished sharing screenshot with result " + std::string(ToString(result)));
  SetShown(screenCanvas, true);
  SetShown(photoModeCanvas, false);
}

// Shows a popup once, remembered in the platform settings and not in the player data. "Welcome"
// gives the settings key "WelcomeShown" and the text key "GarageUI.WelcomePopup", to which
// OpenInfoPopup adds ".Text" and ".Title".
void GarageUIManager::CheckOpenInfoPopup(const std::string& popupID) {
  Platform* platform = Platform::Current();
  if (!platform) return;
  const std::string key = popupID + "Shown";
  const std::string shown = platform->settings().GetString(key, "false");
  Log::Info("Popup " + popupID + " shown ? " + shown);
  // The flag is stored as text, and a missing entry reads as "false"; any other value counts as
  // already shown.
  if (shown != "false") return;
  OpenInfoPopup("GarageUI." + popupID + "Popup");
  platform->settings().SetString(key, "true");
  Log::Info("Popup " + popupID + " shown");
}

void GarageUIManager::OpenInfoPopup(const std::string& textKey) {
  SetShown(infoPopup, true);
  if (infoPopupText) infoPopupText->SetKey(textKey + ".Text");
  if (infoPopupTitle) infoPopupTitle->SetKey(textKey + ".Title");
}

void GarageUIManager::OpenWebPage() {
  if (Platform* platform = Platform::Current()) platform->application().OpenURL(GameLinks::Current().motorsportPage);
}

void GarageUIManager::ResetCameraTarget() {
  if (GameManager::instance) GameManager::instance->SetCameraTarget();
}

void GarageUIManager::UISoundOK() {
  AudioManager::PlayValid();
}
void GarageUIManager::UISoundSlide() {
  AudioManager::PlaySlide();
}
void GarageUIManager::UISoundCancel() {
  AudioManager::PlayBack();
}

void GarageUIManager::OpenSettings() {
  SetShown(settingsCanvas, true);
  // The canvas is shown before its panel is asked to open. If there is no canvas, or the panel
  // does not open, the canvas is hidden again in the same call, so no empty screen is left over
  // the garage.
  if (settingsCanvas && ControlsConfig::OpenPanel()) return;
  SetShown(settingsCanvas, false);
  ShowNotice("GarageUI.SettingsUnavailable");
}

void GarageUIManager::FollowSettingsPanel() {
  // The panel's own close button hides the panel alone: the screen around it follows.
  if (Shown(settingsCanvas) && !settingsCanvas->GetComponentInChildren<ControlsConfig>()) SetShown(settingsCanvas, false);
}

void GarageUIManager::ShowNotice(const std::string& textKey) {
  if (!noticePopup) return;
  // The popup is normally still hidden here, so the search has to include inactive children.
  if (LocalizedLabel* label = noticePopup->GetComponentInChildren<LocalizedLabel>(true)) label->SetKey(textKey);
  noticePopup->SetActive(true);
}

void GarageUIManager::Back() {
  // The top-most first: popups, then the screens over the garage, then the garage itself.
  const Ref<Object>* layers[] = {&noticePopup, &colorsUnlockedPopup, &infoPopup, &settingsCanvas,
                                 &helpCanvas, &LeaderBoardPanel, &challengeSelecPanel, &photoModeCanvas};
  // Closes one layer per call: with a notice over the settings, the first press closes the notice,
  // the second the settings, and the third quits. The array order alone decides what counts as
  // top-most, so a new popup needs its place in it.
  for (const Ref<Object>* layer : layers) {
    if (!Shown(*layer)) continue;
    // The settings close as their own button closes them (which sounds); the rest with the back sound.
    ControlsConfig* settings = layer == &settingsCanvas ? settingsCanvas->GetComponentInChildren<ControlsConfig>() : nullptr;
    if (settings) {
      settings->ClosePanel();
    } else {
      UISoundCancel();
    }
    SetShown(*layer, false);
    // PhotoMode hid the garage canvas, so leaving by this way has to bring it back.
    if (layer == &photoModeCanvas) SetShown(screenCanvas, true);
    return;
  }
  Quit();
}

void GarageUIManager::Quit() {
  Log::Info("Garage: quitting");
  if (Platform* platform = Platform::Current()) platform->application().Quit();
}

bool GarageUIManager::InfoPopupShown() const { return Shown(infoPopup); }
bool GarageUIManager::HelpOrSettingsShown() const { return Shown(helpCanvas) || Shown(settingsCanvas); }

void GarageUIManager::ShowCarInfoAndColorPanels() {
  SetShown(carInfoPanel, true);
  SetShown(colorsPanel, true);
}

bool GarageUIManager::UIElementSelected() const {
  EventSystem* events = EventSystem::current();
  // With no event system nothing can be selected, so the answer is false.
  return events && events->currentSelectedGameObject();
}

bool GarageUIManager::PointerOverUI() const { return EventSystem::IsPointerOverGameObject(); }

}  // namespace game
