#include "game/driving/MobileButtons.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/render/QualitySettings.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/OnScreenButton.h"
#include "engine/vehicle/RaceCamera.h"
#include "engine/vehicle/VehicleSceneManager.h"
#include "engine/vehicle/VehicleSettings.h"
#include "game/core/PlayerData.h"
#include "game/driving/PlayerCarController.h"
#include "game/driving/SteeringWheelWidget.h"
#include "game/driving/TiltSteering.h"
#include "game/driving/TouchZones.h"
#include "game/frontend/FaderManager.h"
#include "game/race/HudWidgets.h"
#include "game/race/PlayerCameraModes.h"
#include "game/race/RaceGarage.h"
#include "game/race/RaceSequenceManager.h"
#include "game/race/RacingHudDisplay.h"

namespace game {

using engine::Input;
using engine::OnScreenButton;
using engine::Screen;
using engine::Time;
using engine::VehicleSettings;

namespace {

engine::Ref<MobileButtons> gLive;

void SetActive(engine::Object* object, bool active) {
  if (object && object->activeSelf() != active) object->SetActive(active);
}

engine::Object* ObjectOf(const engine::Ref<OnScreenButton>& button) { return button ? button->gameObject() : nullptr; }

void MoveTo(OnScreenButton* button, engine::Vector2 screenPoint) {
  if (!button) return;
  if (auto* rect = button->gameObject()->GetComponent<engine::RectTransform>()) rect->SetPosition(screenPoint);
}

void MoveHome(OnScreenButton* button, engine::Object* anchor) {
  if (!button || !anchor) return;
  if (auto* rect = anchor->GetComponent<engine::RectTransform>()) MoveTo(button, rect->position());
}

void ShowImage(OnScreenButton* button, bool shown) {
  if (!button) return;
  if (auto* image = button->gameObject()->GetComponent<engine::Image>()) image->SetEnabled(shown);
}

}  // namespace

MobileButtons* MobileButtons::live() {
  MobileButtons* buttons = gLive.get();
  return buttons && buttons->isActiveAndEnabled() ? buttons : nullptr;
}

void MobileButtons::SetControlMode(int controlIndex) {
  if (PlayerData::instance) PlayerData::instance->SetControlMode(controlIndex);
}

void MobileButtons::Unpause() {
  if (RaceSequenceManager::instance) RaceSequenceManager::instance->ResumeGame();
  if (FaderManager::instance) {
    FaderManager::instance->StopDimBack();
    FaderManager::instance->StopDimFront();
  }
}

void MobileButtons::TogglePause() {
  if (RaceSequenceManager::instance) RaceSequenceManager::instance->TogglePause();
}

void MobileButtons::Pause() {
  if (RaceSequenceManager::instance) RaceSequenceManager::instance->PauseGame();
}

void MobileButtons::BackToGarage() {
  Time::SetTimeScale(1.0f);
  if (RaceGarage* garage = RaceGarage::Current()) garage->LoadGarageSceneWithFader();
}

void MobileButtons::ReloadRace() {
  if (RaceSequenceManager::instance) RaceSequenceManager::instance->ReloadRace();
}

void MobileButtons::ChangeCamera() {
  engine::RaceCamera* camera = engine::VehicleSceneManager::Instance().activePlayerCamera();
  if (!camera) return;
  ++camera->switchCount;
  if (camera->switchCount > 2) {
    camera->switchCount = 0;
    camera->SetMode(engine::RaceCameraMode::ThirdPerson);
  }
  SetPlayerCameraMode(camera, camera->switchCount);
}

void MobileButtons::DisplayButtons() {
  shouldDisplay = true;
  MoveHome(brakeButton.get(), brakePosition.get());
  MoveHome(leftButton.get(), leftPosition.get());
  MoveHome(rightButton.get(), rightPosition.get());
  SetShown(TapToBrakeText, true);
}

void MobileButtons::HideButtons() {
  shouldDisplay = false;
  SetShown(TapToBrakeText, false);
}

int32_t MobileButtons::ControlMode() {
  const PlayerData* data = PlayerData::instance;
  if (!data) return 0;
  const std::uint64_t revision = data->revision();
  if (!controlMode_ || controlMode_->data != data || controlMode_->revision != revision) {
    controlMode_ = KnownControlMode{data, revision, PlayerData::instance->GetInt("ControlMode", 0)};
  }
  return controlMode_->mode;
}

void MobileButtons::RefreshCars() {
  carControllers.clear();
  for (engine::VehiclePhysics* car : engine::Object::FindObjectsOfType<engine::VehiclePhysics>()) carControllers.emplace_back(car);
}

void MobileButtons::Start() {
  if (RaceSequenceManager* sequence = RaceSequenceManager::instance) {
    engine::Ref<MobileButtons> self = this;
    countdownSubscription_ = sequence->onCountdownEvent.Add([self] {
      if (self) self->DisplayButtons();
    });
    driveSubscription_ = sequence->onDriveEvent.Add([self] {
      if (self) self->HideButtons();
    });
    hooked_ = true;
  }
  if (VehicleSettings::Instance().controllerType == engine::ControllerType::Mobile) {
    qualityWatch.lastQualityChange = 1.0f;
    engine::QualitySettings::SetQualityLevel(engine::QualitySettings::count() - 1);
  }
}

void MobileButtons::OnEnable() {
  if (!gLive || !gLive->isActiveAndEnabled()) gLive = this;
  engine::Ref<MobileButtons> self = this;
  spawnSubscription_ = engine::VehicleSceneManager::Instance().onPlayerSpawned.Add([self](engine::VehiclePhysics* car) {
    if (self && car && !car->externallyControlled) self->RefreshCars();
  });
  RefreshCars();
}

void MobileButtons::OnDisable() {
  engine::VehicleSceneManager::Instance().onPlayerSpawned.Remove(spawnSubscription_);
  if (gLive.get() == this) gLive.reset();
}

void MobileButtons::OnDestroy() {
  if (!hooked_ || !RaceSequenceManager::instance) return;
  RaceSequenceManager::instance->onCountdownEvent.Remove(countdownSubscription_);
  RaceSequenceManager::instance->onDriveEvent.Remove(driveSubscription_);
}

void MobileButtons::ShowButtons(int32_t controlMode) {
  engine::Object* wheel = steeringWheel ? steeringWheel->gameObject() : nullptr;
  switch (controlMode) {
    case kTouchButtons:
      SetActive(wheel, false);
      SetActive(ObjectOf(leftButton), true);
      SetActive(ObjectOf(rightButton), true);
      SetActive(ObjectOf(brakeButton), true);
      break;
    case kTilt:
      SetActive(wheel, false);
      SetActive(ObjectOf(leftButton), false);
      SetActive(ObjectOf(rightButton), false);
      SetActive(ObjectOf(brakeButton), true);
      break;
    case kSteeringWheel:
      SetActive(wheel, true);
      SetActive(ObjectOf(leftButton), false);
      SetActive(ObjectOf(rightButton), false);
      SetActive(ObjectOf(brakeButton), true);
      break;
    default: break;
  }
  SetActive(pauseButton.get(), Time::timeScale() > 0.0f);
}

void MobileButtons::ReadTouchZones() {
  for (OnScreenButton* button : {brakeButton.get(), leftButton.get(), rightButton.get()}) {
    if (button) button->pressed = false;
  }
  const VehicleSettings& settings = VehicleSettings::Instance();
  const auto mode = static_cast<int32_t>(settings.mobileController);
  for (const engine::Touch& touch : Input::touches()) {
    OnScreenButton* button = nullptr;
    switch (ZoneOf(mode, touch.position, Screen::width(), Screen::height())) {
      case TouchZone::Left: button = leftButton.get(); break;
      case TouchZone::Right: button = rightButton.get(); break;
      case TouchZone::Brake: button = brakeButton.get(); break;
      default: break;
    }
    if (!button) continue;
    button->pressed = true;
    MoveTo(button, touch.position);  // the lit button shows under the finger
  }
  brakeInput = brakeButton ? brakeButton->value() : 0.0f;
  leftInput = leftButton ? leftButton->value() : 0.0f;
  rightInput = rightButton ? rightButton->value() : 0.0f;
  if (steeringWheel) steeringWheelInput = steeringWheel->input;
  gyroInput = settings.mobileController == engine::MobileController::Tilt
                  ? TiltSteering(Input::acceleration().x, settings.tiltSensitivity)
                  : 0.0f;
}

void MobileButtons::PaintButtons(int32_t controlMode) {
  auto paint = [this](OnScreenButton* button) { ShowImage(button, button && (button->pressed || shouldDisplay)); };
  paint(brakeButton.get());
  if (controlMode == kTouchButtons) {
    paint(leftButton.get());
    paint(rightButton.get());
  }
}

void MobileButtons::Update() {
  RacingHudDisplay* hud = RaceSequenceManager::Hud();
  if (hud && hud->pausePanel && hud->pausePanel->activeSelf()) return;
  const int32_t controlMode = ControlMode();
  ShowButtons(controlMode);
  RaceSequenceManager* sequence = RaceSequenceManager::instance;
  const RaceSequence state = sequence ? sequence->current() : RaceSequence::DRIVE;
  if (state >= RaceSequence::DRIVE) {
    ReadTouchZones();
    controls_.brake = brakeInput;
    controls_.steer = rightInput - leftInput + steeringWheelInput + gyroInput;
    controls_.throttle = gasInput;
    controls_.verticalAxis = controls_.horizontalAxis = 0.0f;
    standIns_.Read(controls_, Time::deltaTime());
    std::vector<engine::VehiclePhysics*> cars;
    cars.reserve(carControllers.size());
    for (const auto& car : carControllers) {
      if (car) cars.push_back(car.get());
    }
    PlayerCarController::UpdateVehicleFeed(cars, controls_);
    gasInput = controls_.throttle;
  }
  if (state >= RaceSequence::COUNTDOWN && qualityWatch.Advance(Time::deltaTime(), Time::smoothDeltaTime())) {
    engine::QualitySettings::DecreaseLevel(false);
  }
  PaintButtons(controlMode);
}

}  // namespace game
