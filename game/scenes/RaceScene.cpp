// The race scenes "Race_Circuit" and "Coast_Road_new": the race sequence, the challenge holder, the
// start lines, the finish camera's place and the racing HUD. The track model and the cars come at run
// time (the race launch); the coast road is whole for now.
#include "engine/audio/AudioClipLibrary.h"
#include "engine/camera/Camera.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/localization/Localization.h"
#include "engine/math/Color.h"
#include "engine/render/Environment.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/RaceCamera.h"
#include "engine/vehicle/OnScreenButton.h"
#include "game/devoptions/TrunkDebug.h"
#include "game/driving/ControlsConfig.h"
#include "game/driving/MobileButtons.h"
#include "game/driving/SteeringWheelWidget.h"
#include "game/frontend/GameSounds.h"
#include "game/race/FinishCamera.h"
#include "game/race/HudGadgets.h"
#include "game/race/IntroCamera.h"
#include "game/race/PanelKeys.h"
#include "game/garage/StartLineManager.h"
#include "game/race/ChallengeManager.h"
#include "game/race/CountdownBeeps.h"
#include "game/race/RaceSequenceManager.h"
#include "game/race/RunRecorder.h"
#include "game/race/RacingHudDisplay.h"
#include "game/race/ResultsPanel.h"
#include "game/race/TopLeftBlockLine.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/SaveProblemBanner.h"
#include "game/scenes/SettingsPanel.h"
#include "game/scenes/UiLayout.h"

#include <cstdint>
#include <iterator>
#include <string>

namespace game {
using namespace engine;

namespace {
constexpr float kCountdown = 5.0f;
// The chase view behind the player's car, metres back and up.
constexpr float kChaseDistance = 6.5f;
constexpr float kChaseHeight = 2.2f;
// The minimap's view: 150 m up with 50 degrees of view shows some 140 m of road around the car.
constexpr float kMinimapCameraHeight = 150.0f;
constexpr float kMinimapFieldOfView = 50.0f;
// Its picture's side: some more than the 180 pixels the HUD shows it at on a 1280 x 720 screen (every
// one of its pixels is drawn again each frame, like the screen's own).
constexpr int kMinimapTextureSize = 256;
const char* const kStartLineNames[] = {"StartLine_A", "StartLine_B", "StartLine_C", "StartLine_D", "StartLine_CRev"};

// The HUD's layout, authored at 1280 x 720: the three information lines stacked at the top left, the
// challenge title at the top centre, the countdown in the middle, the rev counter's place at the bottom
// right with the gear and engine speed in it and the speed digits beside it, the reverse hint at the
// bottom centre, the pause, control choice and results panels in the middle. The results panel reads
// in rows: the verdict, the score, the objective, the gap, the leaderboard place.
constexpr Vector2 kTopLeft{0, 1}, kTop{0.5f, 1}, kTopRight{1, 1}, kCentre{0.5f, 0.5f}, kBottom{0.5f, 0},
    kBottomRight{1, 0};
constexpr Vector2 kLineSize{300, 46};
constexpr float kLineStep = 54;  // top of one line to the top of the next
constexpr Vector2 kFirstLineAt{24, -24};
constexpr UiFrame kLineBackgroundFrame = Spanning({0, 0}, {1, 1});
constexpr UiFrame kLineTitleFrame = Spanning({0, 0}, {0.5f, 1}, 6);
constexpr UiFrame kLineInfoFrame = Spanning({0.5f, 0}, {1, 1}, 6);
constexpr UiFrame kChallengeTextFrame = Pinned(kTop, {0, -28}, {560, 104});
constexpr UiFrame kTachometerFrame = Pinned(kBottomRight, {-32, 32}, {260, 260});
// The speedometer digits, ones at the right; a rev counter moves their parent onto its dial.
// Its pivot and the gear's at their middles: a rev counter puts those on its dial's places. The digits
// stand a glyph apart, so that 122 reads as one number.
constexpr UiFrame kSpeedometerFrame{kBottomRight, kBottomRight, kCentre, {-376, 72}, {96, 64}};
constexpr int kSpeedDigits = 3;
constexpr float kSpeedDigitWidth = 27;
// Gear and engine speed at the middle of the rev counter's place (its centre is 162 px in from the
// right and 162 px up), where a rev counter moves the gear onto its own dial.
constexpr UiFrame kGearFrame{kBottomRight, kBottomRight, kCentre, {-162, 164}, {80, 80}};
constexpr UiFrame kRpmFrame = Pinned(kBottomRight, {-58, 36}, {208, 26});
// The countdown: big, in the middle, where the eye waits for the start; the panels open over it.
constexpr UiFrame kCountdownFrame = Pinned(kCentre, {0, 0}, {560, 220});
constexpr UiFrame kBrakeToReverseFrame = Pinned(kBottom, {0, 150}, {600, 44});
constexpr UiFrame kPausePanelFrame = Pinned(kCentre, {0, 0}, {560, 400});
// Wide and tall enough to hide the pause panel, which the prompt's pause shows beneath it, and narrow
// enough to stay clear of the information lines and the rev counter.
constexpr UiFrame kControlChoicePanelFrame = Pinned(kCentre, {0, 0}, {620, 420});
constexpr UiFrame kPanelBackgroundFrame = Spanning({0, 0}, {1, 1});
// The control choice: its title and hint across the top, the three modes side by side below.
constexpr UiFrame kControlChoiceTitleFrame = Pinned(kTop, {0, -28}, {580, 52});
constexpr UiFrame kControlChoiceHintFrame = Pinned(kTop, {0, -84}, {580, 36});
constexpr Vector2 kControlButtonSize{180, 180};
constexpr float kControlButtonStep = 200;  // centre to centre
constexpr float kControlButtonBottom = 40;
constexpr UiFrame kControlButtonLabelFrame = Spanning({0, 0}, {1, 1}, 12);

// The pause menu: its title, then one row per way on.
constexpr UiFrame kPauseTitleFrame = Pinned(kTop, {0, -24}, {520, 56});
constexpr Vector2 kPauseButtonSize{360, 60};
constexpr float kPauseButtonTop = -100;
constexpr float kPauseButtonStep = 72;
// The DELIVERY damage gauge under the information lines: its frame, title and the bar itself, which
// the player driver narrows as the damage grows; the warning under it.
constexpr UiFrame kDamageFrame = Pinned(kTopLeft, {24, -190}, {300, 56});
constexpr UiFrame kDamageTitleFrame = Pinned(kTopLeft, {6, -2}, {288, 22});
constexpr float kDamageGaugeWidth = 250;
constexpr UiFrame kDamageGaugeFrame = Pinned(kTopLeft, {24, -28}, {kDamageGaugeWidth, 20});
constexpr UiFrame kDamageWarningFrame = Pinned(kTopLeft, {24, -250}, {300, 36});
// The wrong-way warning: big, above the middle, where the eye is.
constexpr UiFrame kWrongWayFrame = Pinned(kCentre, {0, 170}, {560, 90});
// The driving buttons: brake at the bottom right of the middle, steering at the two edges; their home
// anchors are where they stand during the countdown. The wheel picture waits at the left.
constexpr Vector2 kDrivingButtonSize{150, 150};
constexpr UiFrame kBrakeHome = Pinned({0.5f, 0}, {0, 110}, {1, 1});
constexpr UiFrame kLeftHome = Pinned({0, 0}, {110, 110}, {1, 1});
constexpr UiFrame kRightHome = Pinned({1, 0}, {-110, 110}, {1, 1});
constexpr UiFrame kTapToBrakeFrame = Pinned(kBottom, {0, 110}, {480, 40});
constexpr Vector2 kWheelSize{240, 240};
// The HUD's own buttons in the top strip (the top fifth, which drives nothing).
constexpr UiFrame kPauseButtonFrame = Pinned(kTopRight, {-24, -24}, {72, 72});
constexpr UiFrame kCameraButtonFrame = Pinned(kTopRight, {-112, -24}, {120, 72});

constexpr UiFrame kMinimapFrame = Pinned({0, 0}, {24, 24}, {180, 180});
constexpr UiFrame kPhotoFinishFrame = Pinned(kTopRight, {-24, -120}, {320, 180});
constexpr UiFrame kDisclaimerFrame = Pinned(kBottom, {0, 8}, {600, 22});

constexpr UiFrame kResultsPanelFrame = Pinned(kCentre, {0, -24}, {600, 440});
constexpr UiFrame kResultTitleFrame = Pinned(kTop, {0, -20}, {560, 64});
constexpr UiFrame kYourScoreTitleFrame = Pinned(kTopLeft, {32, -108}, {236, 56});
constexpr UiFrame kScoreFrame = Pinned(kTopRight, {-32, -108}, {284, 56});
constexpr UiFrame kObjectiveTitleFrame = Pinned(kTopLeft, {32, -184}, {236, 56});
constexpr UiFrame kObjectiveFrame = Pinned(kTopRight, {-32, -184}, {284, 56});
constexpr UiFrame kGapFrame = Pinned(kTop, {0, -268}, {536, 56});
constexpr UiFrame kLeaderboardPositionFrame = Pinned(kBottom, {0, 28}, {536, 56});
// Just above the results panel, clear of the information lines and the photo finish (the challenge
// title there is gone by the results).
constexpr UiFrame kSaveProblemFrame = Pinned(kTop, {0, 80}, {580, 72});

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kSoftGrey{0.8f, 0.82f, 0.86f, 1};
constexpr Color kAmber{1, 0.78f, 0.25f, 1};
constexpr Color kLineBackground{0, 0, 0, 0.31f};
constexpr Color kPanelBackground{0.05f, 0.06f, 0.08f, 0.82f};
constexpr Color kButtonFace{0.2f, 0.26f, 0.36f, 1};
constexpr TextStyle kLineTitleStyle{20, TextAnchor::MiddleLeft, kSoftGrey};
constexpr TextStyle kLineInfoStyle{24, TextAnchor::MiddleRight, kWhite};
constexpr TextStyle kSpeedDigitStyle{52, TextAnchor::MiddleCenter, kWhite};
constexpr TextStyle kGearStyle{64, TextAnchor::MiddleCenter, kAmber};
constexpr TextStyle kRpmStyle{18, TextAnchor::MiddleCenter, kSoftGrey};
constexpr TextStyle kCountdownStyle{160, TextAnchor::MiddleCenter, kWhite};
constexpr TextStyle kBrakeToReverseStyle{30, TextAnchor::MiddleCenter, kAmber};
constexpr TextStyle kChallengeTextStyle{40, TextAnchor::UpperCenter, kWhite};
constexpr TextStyle kResultTitleStyle{44, TextAnchor::MiddleCenter, kWhite};
constexpr TextStyle kRowTitleStyle{26, TextAnchor::MiddleLeft, kSoftGrey};
constexpr TextStyle kRowValueStyle{30, TextAnchor::MiddleCenter, kWhite};
constexpr TextStyle kLeaderboardPositionStyle{26, TextAnchor::MiddleCenter, kSoftGrey};
constexpr TextStyle kControlChoiceTitleStyle{36, TextAnchor::MiddleCenter, kWhite};
constexpr TextStyle kControlChoiceHintStyle{22, TextAnchor::MiddleCenter, kSoftGrey};
constexpr TextStyle kControlButtonStyle{28, TextAnchor::MiddleCenter, kWhite};
constexpr TextStyle kPauseTitleStyle{40, TextAnchor::MiddleCenter, kWhite};
constexpr TextStyle kSmallTitleStyle{18, TextAnchor::MiddleLeft, kSoftGrey};
constexpr TextStyle kWarningStyle{26, TextAnchor::MiddleLeft, kAmber};
constexpr TextStyle kWrongWayStyle{64, TextAnchor::MiddleCenter, Color{1, 0.25f, 0.2f, 1}};
constexpr TextStyle kHintStyle{26, TextAnchor::MiddleCenter, kWhite};
constexpr TextStyle kDisclaimerStyle{14, TextAnchor::MiddleCenter, Color{0.8f, 0.82f, 0.86f, 0.7f}};
constexpr Color kDrivingButtonFace{1, 1, 1, 0.28f};
constexpr Color kWheelFace{1, 1, 1, 0.85f};  // over the wheel's own picture: a little of the road shows

// The modes offered, left to right, with the settings panel's names for them.
struct ControlChoice {
  const char* name;
  const char* labelKey;
  int32_t mode;
};
constexpr ControlChoice kControlChoices[] = {
    {"TouchButtonsChoice", "GarageUI.Settings.TouchButtons", MobileButtons::kTouchButtons},
    {"TiltChoice", "GarageUI.Settings.Tilt", MobileButtons::kTilt},
    {"SteeringWheelChoice", "GarageUI.Settings.SteeringWheel", MobileButtons::kSteeringWheel},
};

Object* Group(Object* parent, const std::string& name, const UiFrame& frame) {
  Object* object = Child(parent, name);
  Place(object, frame);
  return object;
}

// A panel's dark backing, so that whatever it holds reads over the race.
void Backing(Object* panel) { Widget<Image>(panel, "Background", kPanelBackgroundFrame)->color = kPanelBackground; }

// The one-time control choice: a title and hint over one button per control mode. A click stores the
// mode, resumes the race and closes the panel, so the countdown goes on.
void ControlChoicePanel(Object* panel, MobileButtons* handlers) {
  Backing(panel);
  auto* keys = panel->AddComponent<PanelKeys>();
  Label(panel, "Title", kControlChoiceTitleFrame, kControlChoiceTitleStyle)->text = Localize("RacingHUD.ControlChoice.Title");
  Label(panel, "Hint", kControlChoiceHintFrame, kControlChoiceHintStyle)->text = Localize("RacingHUD.ControlChoice.Text");
  const float first = -kControlButtonStep * (static_cast<float>(std::size(kControlChoices)) - 1) / 2;
  for (std::size_t i = 0; i < std::size(kControlChoices); ++i) {
    const ControlChoice& choice = kControlChoices[i];
    const Vector2 at{first + kControlButtonStep * static_cast<float>(i), kControlButtonBottom};
    auto* face = Widget<Image>(panel, choice.name, Pinned(kBottom, at, kControlButtonSize));
    face->color = kButtonFace;
    auto* button = face->gameObject()->AddComponent<Button>();
    button->targetGraphic = face;
    Label(face->gameObject(), "Label", kControlButtonLabelFrame, kControlButtonStyle)->text = Localize(choice.labelKey);
    keys->buttons.emplace_back(button);
    Ref<MobileButtons> buttons = handlers;
    Ref<Object> shown = panel;
    const int32_t mode = choice.mode;
    button->onClick.Add([buttons, shown, mode] {
      if (buttons) {
        buttons->SetControlMode(mode);
        buttons->Unpause();
      }
      if (shown) shown->SetActive(false);
    });
  }
}

Button* FaceButton(Object* parent, const std::string& name, const UiFrame& frame, const char* labelKey,
                   const TextStyle& style) {
  auto* face = Widget<Image>(parent, name, frame);
  face->color = kButtonFace;
  auto* button = face->gameObject()->AddComponent<Button>();
  button->targetGraphic = face;
  Label(face->gameObject(), "Label", kControlButtonLabelFrame, style)->text = Localize(labelKey);
  return button;
}

// The pause menu: resume, restart, the settings and the garage, by pointer or by keys (Up/Down and
// Enter, or 1-4; Escape resumes through the driving keys).
void PausePanel(Object* panel, MobileButtons* handlers) {
  Backing(panel);
  Label(panel, "Title", kPauseTitleFrame, kPauseTitleStyle)->text = Localize("RacingHUD.Pause.Title");
  auto* keys = panel->AddComponent<PanelKeys>();
  Ref<MobileButtons> buttons = handlers;
  struct Row {
    const char* name;
    const char* key;
    void (*act)(MobileButtons&);
  };
  const Row rows[] = {
      {"ResumeButton", "RacingHUD.Pause.Resume", [](MobileButtons& b) { b.Unpause(); }},
      {"RestartButton", "RacingHUD.Pause.Restart", [](MobileButtons& b) { b.ReloadRace(); }},
      {"GarageButton", "RacingHUD.Pause.Garage", [](MobileButtons& b) { b.BackToGarage(); }},
      {"SettingsButton", "RacingHUD.Pause.Settings", [](MobileButtons&) { ControlsConfig::OpenPanel(); }},
  };
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const UiFrame frame = Pinned(kTop, {0, kPauseButtonTop - kPauseButtonStep * static_cast<float>(i)}, kPauseButtonSize);
    Button* button = FaceButton(panel, rows[i].name, frame, rows[i].key, kControlButtonStyle);
    keys->buttons.emplace_back(button);
    auto act = rows[i].act;
    // The HUD's back sound for going on with the race, its confirm sound for the rest.
    const bool resume = i == 0;
    button->onClick.Add([buttons, act, resume] {
      if (RacingHudDisplay* hud = RaceSequenceManager::Hud()) resume ? hud->BackSound() : hud->ValidSound();
      if (buttons) act(*buttons);
    });
  }
}

OnScreenButton* DrivingButton(Object* root, const std::string& name) {
  auto* face = Widget<Image>(root, name, Pinned({0, 0}, {0, 0}, kDrivingButtonSize));
  face->color = kDrivingButtonFace;
  face->raycastTarget = false;  // a touch zone, not a clickable widget
  if (auto* rect = face->gameObject()->GetComponent<RectTransform>()) rect->pivot = {0.5f, 0.5f};
  return face->gameObject()->AddComponent<OnScreenButton>();
}

// The touch controls: the three driving buttons with their home anchors, the hint, the floating wheel,
// and the pause and camera buttons at the top right.
void DrivingControls(Object* root, MobileButtons* buttons) {
  buttons->brakeButton = DrivingButton(root, "BrakeButton");
  buttons->leftButton = DrivingButton(root, "LeftButton");
  buttons->rightButton = DrivingButton(root, "RightButton");
  buttons->brakePosition = Group(root, "BrakeHome", kBrakeHome);
  buttons->leftPosition = Group(root, "LeftHome", kLeftHome);
  buttons->rightPosition = Group(root, "RightHome", kRightHome);
  buttons->TapToBrakeText = Label(root, "TapToBrake", kTapToBrakeFrame, kHintStyle);
  buttons->TapToBrakeText->text = Localize("RacingHUD.TapToBrake");
  buttons->TapToBrakeText->gameObject()->SetActive(false);

  Object* wheelObject = Group(root, "SteeringWheel", Spanning({0, 0}, {1, 1}));
  auto* picture = Widget<Image>(wheelObject, "WheelImage", Pinned({0, 0}, {0, 0}, kWheelSize));
  picture->sprite = Sprite("Wheel_Steering", {256, 256});
  picture->color = kWheelFace;
  picture->raycastTarget = false;
  if (auto* rect = picture->gameObject()->GetComponent<RectTransform>()) rect->pivot = {0.5f, 0.5f};
  buttons->steeringWheel = wheelObject->AddComponent<SteeringWheelWidget>();

  Ref<MobileButtons> handlers = buttons;
  Button* pause = FaceButton(root, "PauseButton", kPauseButtonFrame, "RacingHUD.Pause.Button", kControlButtonStyle);
  pause->onClick.Add([handlers] {
    if (handlers) handlers->Pause();
  });
  buttons->pauseButton = pause->gameObject();
  Button* camera = FaceButton(root, "CameraButton", kCameraButtonFrame, "RacingHUD.Camera", kControlButtonStyle);
  camera->onClick.Add([handlers] {
    if (handlers) handlers->ChangeCamera();
  });
}

// The DELIVERY damage gauge in its frame (which the HUD shows in deliveries only), and its warning.
void DamageGauge(Object* root, RacingHudDisplay* hud) {
  Object* frame = Group(root, "DamageGaugeFrame", kDamageFrame);
  Widget<Image>(frame, "Background", kLineBackgroundFrame)->color = kLineBackground;
  Label(frame, "Title", kDamageTitleFrame, kSmallTitleStyle)->text = Localize("RacingHUD.Damage");
  auto* gauge = Widget<Image>(frame, "DamageGauge", kDamageGaugeFrame);
  gauge->color = Color(0, 1, 0, 1);  // the driver paints it from green to red as the damage grows
  hud->DamageGauge = gauge;
  frame->SetActive(false);
  hud->damageWarningLabel = Label(root, "DamageWarning", kDamageWarningFrame, kWarningStyle);
  hud->damageWarningLabel->text = Localize("RacingHUD.DamageWarning");
  hud->damageWarningLabel->gameObject()->SetActive(false);
}

TopLeftBlockLine* Line(Object* parent, const std::string& name, int row) {
  Object* object = Group(parent, name, Pinned(kTopLeft, kFirstLineAt - Vector2{0, kLineStep * row}, kLineSize));
  auto* line = object->AddComponent<TopLeftBlockLine>();
  line->BackGround = Widget<Image>(object, "Background", kLineBackgroundFrame);
  line->BackGround->color = kLineBackground;
  line->Title = Label(object, "Title", kLineTitleFrame, kLineTitleStyle);
  line->Info = Label(object, "Info", kLineInfoFrame, kLineInfoStyle);
  line->GoodColor = Color(0.1f, 0.6f, 0.2f, 0.8f);
  line->BadColor = Color(0.7f, 0.1f, 0.1f, 0.8f);
  return line;
}

RacingHudDisplay* BuildHud() {
  Object* root = Object::Create("RacingHud");
  root->AddComponent<Canvas>()->sortingOrder = 10;
  root->AddComponent<CanvasScaler>()->referenceResolution = {1280, 720};  // the HUD and results, laid out at 1280x720
  auto* hud = root->AddComponent<RacingHudDisplay>();
  auto* buttons = root->AddComponent<MobileButtons>();
  hud->ChallengeText = Label(root, "ChallengeText", kChallengeTextFrame, kChallengeTextStyle);
  hud->firstLine = Line(root, "FirstLine", 0);
  hud->secondLine = Line(root, "SecondLine", 1);
  hud->thirdLine = Line(root, "ThirdLine", 2);
  // The gap line is chosen by the challenge's layout when the HUD comes on (a TEST_DRIVE has none).
  DamageGauge(root, hud);
  // Under everything else: the touch zones and the wheel lie beneath the HUD's texts and panels.
  DrivingControls(root, buttons);
  // Before the panels, so that a panel opened in the countdown covers the number.
  hud->CountdownLabel = Label(root, "CountdownLabel", kCountdownFrame, kCountdownStyle);
  hud->CountdownLabel->gameObject()->SetActive(false);
  hud->pausePanel = Group(root, "PausePanel", kPausePanelFrame);
  PausePanel(hud->pausePanel.get(), buttons);
  hud->pausePanel->SetActive(false);
  hud->oneTimeControlPanel = Group(root, "ControlChoicePanel", kControlChoicePanelFrame);
  ControlChoicePanel(hud->oneTimeControlPanel.get(), buttons);
  hud->oneTimeControlPanel->SetActive(false);
  // Over the pause menu, which opens it.
  BuildSettingsPanel(root);
  hud->TachometerParent = Group(root, "TachometerParent", kTachometerFrame);
  Object* speedometer = Group(root, "Speedometer", kSpeedometerFrame);
  for (int p = 0; p < kSpeedDigits; ++p) {
    const UiFrame digit = Pinned(kBottomRight, {-kSpeedDigitWidth * p, 0}, {kSpeedDigitWidth, 64});
    hud->KMHLabel.push_back(Label(speedometer, "Digit" + std::to_string(p), digit, kSpeedDigitStyle));
  }
  hud->KMHFaking = 1.0f;
  hud->GearLabel = Label(root, "GearLabel", kGearFrame, kGearStyle);
  hud->RPMLabel = Label(root, "RPMLabel", kRpmFrame, kRpmStyle);
  hud->brakeToReverseLabel = Label(root, "BrakeToReverseLabel", kBrakeToReverseFrame, kBrakeToReverseStyle);
  hud->brakeToReverseLabel->text = Localize("RacingHUD.BrakeToReverse");
  hud->brakeToReverseLabel->gameObject()->SetActive(false);
  hud->wrongWayLabel = Label(root, "WrongWayLabel", kWrongWayFrame, kWrongWayStyle);
  hud->wrongWayLabel->text = Localize("RacingHUD.WrongWay");
  hud->wrongWayLabel->gameObject()->SetActive(false);

  // The minimap at the bottom left, and the widgets that belong to the drive alone (the view button
  // would fight the intro's camera in the countdown).
  auto* minimap = Widget<RawImage>(root, "Minimap", kMinimapFrame);
  minimap->texture = MinimapCamera::kTextureName;
  minimap->raycastTarget = false;
  auto* enabler = root->AddComponent<HudEnabler>();
  enabler->toDisable.emplace_back(minimap->gameObject());
  if (Transform* view = root->transform()->Find("CameraButton")) enabler->toDisable.emplace_back(view->gameObject());

  // The photo finish, beside the results (the results panel takes the middle).
  hud->PhotoFinish = Widget<RawImage>(root, "PhotoFinish", kPhotoFinishFrame);
  hud->PhotoFinish->texture = FinishCamera::kTextureName;
  hud->PhotoFinish->raycastTarget = false;
  hud->PhotoFinish->gameObject()->SetActive(false);
  hud->DisclaimerText = Label(root, "DisclaimerText", kDisclaimerFrame, kDisclaimerStyle);
  hud->DisclaimerText->text = Localize("RacingHUD.Disclaimer");

  Object* panelObject = Group(root, "ResultsPanel", kResultsPanelFrame);
  auto* panel = panelObject->AddComponent<ResultsPanel>();
  Backing(panelObject);
  panel->resultTitle = Label(panelObject, "ResultTitle", kResultTitleFrame, kResultTitleStyle);
  panel->yourScoreTitle = Label(panelObject, "YourScoreTitle", kYourScoreTitleFrame, kRowTitleStyle);
  panel->scoreBG = Widget<Image>(panelObject, "ScoreBackground", kScoreFrame);
  panel->scoreText = Label(panelObject, "ScoreText", kScoreFrame, kRowValueStyle);
  panel->objectiveTitle = Label(panelObject, "ObjectiveTitle", kObjectiveTitleFrame, kRowTitleStyle);
  panel->objectiveText = Label(panelObject, "ObjectiveText", kObjectiveFrame, kRowValueStyle);
  panel->gapBG = Widget<Image>(panelObject, "GapBackground", kGapFrame);
  panel->gapText = Label(panelObject, "GapText", kGapFrame, kRowValueStyle);
  panel->leaderboardPositionText = Label(panelObject, "LeaderboardPosition", kLeaderboardPositionFrame, kLeaderboardPositionStyle);
  panel->GoodColor = Color(0.1f, 0.6f, 0.2f, 1);
  panel->BadColor = Color(0.7f, 0.1f, 0.1f, 1);
  // Shown with the panel while a save fails.
  BuildSaveProblemBanner(panelObject, kSaveProblemFrame, 20);
  hud->resultsPanel = panel;
  panelObject->SetActive(false);
  return hud;
}
}  // namespace

void BuildRaceScene(const char* sceneName) {
  Object* race = Object::Create(std::string("RaceSequence_") + sceneName);
  race->AddComponent<RaceSequenceManager>()->timeBeforeEventStart = kCountdown;
  race->AddComponent<RunRecorder>();
  auto* beeps = race->AddComponent<CountdownBeeps>();
  beeps->beepSound = AudioClipLibrary::Find(GameSounds::kCountdownBeep);
  beeps->goSound = AudioClipLibrary::Find(GameSounds::kCountdownGo);
  Object::Create("ChallengeManager")->AddComponent<ChallengeManager>();

  Object* lines = Object::Create("StartLines");
  auto* startLines = lines->AddComponent<StartLineManager>();
  for (int i = 0; i < 5; ++i) startLines->startLines[i] = Child(lines, kStartLineNames[i]);

  // Where the photo-finish camera stands, off until the results take their picture; and the intro.
  Object* finish = Object::Create("PhotoFinishCamera");
  finish->transform()->SetPosition({0, 2, 0});
  finish->AddComponent<Camera>()->SetEnabled(false);
  Object::Create("IntroCamera")->AddComponent<IntroCamera>();

  // The player's view: the vehicle package's chase camera, which follows whichever car spawns as the
  // player's (it registers itself as the player camera when enabled).
  Object* view = Object::Create("PlayerCamera");
  view->AddComponent<Camera>();
  RaceCamera* chase = view->AddComponent<RaceCamera>();
  chase->SetChaseView(kChaseDistance, kChaseHeight);

  // Sun, sky and haze over the road.
  Object::Create("Environment")->AddComponent<Environment>();

  // Routes the pointer to the HUD's buttons.
  Object::Create("EventSystem")->AddComponent<EventSystem>();

  RacingHudDisplay* hud = BuildHud();
  finish->AddComponent<FinishCamera>()->photoFinish = hud->PhotoFinish;

  // High over the player's car, looking down, into the HUD's minimap.
  Object* mapView = Object::Create("MinimapCamera");
  mapView->transform()->SetPosition({0, kMinimapCameraHeight, 0});
  auto* mapCamera = mapView->AddComponent<Camera>();
  mapCamera->fieldOfView = kMinimapFieldOfView;
  mapCamera->clearFlags = Camera::ClearFlags::SolidColor;
  mapCamera->shadows = false;
  mapCamera->targetTextureSize = kMinimapTextureSize;
  mapCamera->backgroundColor = Color(0.1f, 0.16f, 0.1f, 1);
  auto* minimapCamera = mapView->AddComponent<MinimapCamera>();
  if (Transform* picture = hud->transform()->Find("Minimap")) minimapCamera->minimapRenderer = picture->gameObject()->GetComponent<RectTransform>();

  // The developer options' scenery switches, over the objects the road's scenery tags.
  Object::Create("TrunkDebug")->AddComponent<TrunkDebug>();
}

}  // namespace game
