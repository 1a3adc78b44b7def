/*
 * Runs the settings panel: steering mode, assists, sensitivity, volumes, language and legal links.
 * OnEnable copies the current values into the sliders and icons, and Update marks the active
 * steering mode and language. The assist and volume setters store their value under a PlayerData
 * key and apply it at once to the player driver or the audio. Sensitivity is written to
 * VehicleSettings instead. Brake assist and sensitivity can come from a slider, which is snapped
 * to a grid, or from step buttons, and both routes end in the setter that takes a float.
 */
#include "game/driving/ControlsConfig.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/localization/Localization.h"
#include "engine/log/Log.h"
#include "engine/math/Mathf.h"
#include "engine/services/Platform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/vehicle/VehicleSettings.h"
#include "game/core/PlayerData.h"
#include "game/driving/PlayerCarController.h"
#include "game/frontend/AudioManager.h"
#include "game/frontend/FlagManager.h"
#include "game/frontend/GameLinks.h"

#include <cmath>

namespace game {

using engine::Mathf;
using engine::VehicleSettings;

namespace {

// A mode button's own mark: the first picture among its children (its face is the button's own).
engine::Image* ImageOf(const engine::Ref<engine::Button>& button) {
  // Direct children are searched in order and no deeper, so the order of the children decides
  // which picture counts as the mark.
  if (!button) return nullptr;
  engine::Transform* t = button->transform();
  for (int i = 0; i < t->childCount(); ++i) {
    if (auto* image = t->GetChild(i)->gameObject()->GetComponent<engine::Image>()) return image;
  }
  return nullptr;
}

// An on/off pair of icons: "on" shown exactly when the level is above a tenth.
void ShowLevel(const engine::Ref<engine::Object>& on, const engine::Ref<engine::Object>& off, float level) {
  // With one icon of the pair missing, the other is left as it is.
  if (!on || !off) return;
  on->SetActive(level > 0.1f);
  off->SetActive(level <= 0.1f);
}

PlayerCarController* DriverInScene() { return engine::Object::FindObjectOfType<PlayerCarController>(); }

float StoredFloat(const char* key, float fallback) {
  // The fallback also serves when there is no PlayerData at all, so the panel can still be filled.
  return PlayerData::instance ? PlayerData::instance->GetFloat(key, fallback) : fallback;
}

void StoreFloat(const char* key, float value) {
  // Without PlayerData the value is not kept, but the setters still apply it to the live objects.
  if (PlayerData::instance) PlayerData::instance->SetFloat(key, value);
}

std::string Country() {
  engine::Platform* platform = engine::Platform::Current();
  // Without a platform the result matches neither MY nor ID, and the link functions fall back to
  // the localized text.
  return platform ? platform->settings().GetString("Country", "") : std::string();
}

}  // namespace

// Rounds up to the next fifth: 0.41 * 5 = 2.05 becomes 3, giving 0.6. Exact zero stays zero.
float ControlsConfig::SnapBrakeAssist(float value) { return std::ceil(value * 5.0f) / 5.0f; }
// Rounds up to the next quarter: 0.6 * 4 = 2.4 becomes 3, giving 0.75.
float ControlsConfig::SnapSensitivity(float value) { return std::ceil(value * 4.0f) * 0.25f; }

float ControlsConfig::StepBrakeAssist(float stored, int direction) {
  // The clamp shortens the last step: 0.9 stepped up gives 1, and 0.1 stepped down gives 0.
  return Mathf::Clamp01(stored + 0.2f * static_cast<float>(direction));
}

float ControlsConfig::StepSensitivity(float current, int direction) {
  return Mathf::Clamp(current + 0.25f * static_cast<float>(direction), kLowestSensitivity, kHighestSensitivity);
}

std::string ControlsConfig::PrivacyPolicyLink(const std::string& country) {
  const GameLinks& links = GameLinks::Current();
  // MY and ID join a configured host to a fixed path; for other countries the whole link comes
  // from the localization table.
  if (country == "MY") return links.privacyHostMY + "/privacy/b2c-notice.html";
  if (country == "ID") return links.privacyHostID + "/in_id/kebijakan-privasi/b2c-notice.html";
  return engine::Localize("Leaderboard.PrivacyPolicyLink");
}

std::string ControlsConfig::TermsLink(const std::string& country) {
  const GameLinks& links = GameLinks::Current();
  if (country == "MY") return links.privacyHostMY + "/terms-of-use.html";
  if (country == "ID") return links.privacyHostID + "/in_id/syarat-dan-ketentuan.html";
  return engine::Localize("GarageUI.Settings.TermsConditionsLink");
}

void ControlsConfig::Awake() {
  touchScreenImage = ImageOf(touchScreenButton);
  accelerometerImage = ImageOf(accelerometerButton);
  steeringImage = ImageOf(steeringButton);
}

void ControlsConfig::Start() {
  // A panel put together after its component (a scene builder) finds its buttons' marks now.
  if (!touchScreenImage) touchScreenImage = ImageOf(touchScreenButton);
  if (!accelerometerImage) accelerometerImage = ImageOf(accelerometerButton);
  if (!steeringImage) steeringImage = ImageOf(steeringButton);
  if (brakeAssistSlider) brakeAssistSlider->SetValueWithoutNotify(StoredFloat("BrakeAssist", kSlidersDefaultBrakeAssist));
}

void ControlsConfig::OnEnable() {
  auto show = [](const engine::Ref<engine::Slider>& slider, float value) {
    // Sliders are filled without notifying, so that showing the panel does not count as the player
    // changing a setting.
    if (slider) slider->SetValueWithoutNotify(value);
  };
  show(brakeAssistSlider, StoredFloat("BrakeAssist", kSlidersDefaultBrakeAssist));
  show(steerAssistSlider, StoredFloat("SteerAssist", 0.0f));
  show(sensitivitySlider, VehicleSettings::Instance().uiButtonSensitivity);
  show(soundSlider, StoredFloat("SoundVolume", 1.0f));
  show(musicSlider, StoredFloat("MusicVolume", 1.0f));
  show(sfxSlider, StoredFloat("SfxVolume", 1.0f));
  // The icons follow the volumes in force, while the sliders above show the stored ones.
  ShowLevel(SoundOn, SoundOff, engine::AudioListener::volume());
  if (AudioManager* audio = AudioManager::instance) {
    ShowLevel(SfxOn, SfxOff, audio->SfxVolume());
    ShowLevel(MusicOn, MusicOff, audio->MusicVolume());
  }
}

void ControlsConfig::Update() {
  // The enum's number is compared with 1 for touch, 2 for accelerometer and 3 for steering wheel.
  // Reading it afresh here means SetControlMode need not refresh the buttons.
  const auto current = static_cast<int>(VehicleSettings::Instance().mobileController);
  struct Mode {
    engine::Button* button;
    engine::Image* image;
    int mode;
  };
  for (const Mode m : {Mode{touchScreenButton.get(), touchScreenImage.get(), 1}, Mode{accelerometerButton.get(), accelerometerImage.get(), 2},
                       Mode{steeringButton.get(), steeringImage.get(), 3}}) {
    // The button of the active mode cannot be pressed again; its mark is shown in turn.
    if (m.button) m.button->interactable = m.mode != current;
    if (m.image) m.image->SetEnabled(m.mode == current);
  }
  const std::string& language = engine::Localization::Instance().CurrentLanguageCode();
  for (const auto& flag : flags) {
    // Matched by language code on each update, so ChangeLanguage does not have to touch the flags.
    if (flag && flag->highlight) flag->highlight->SetActive(flag->countryCode == language);
  }
}

bool ControlsConfig::OpenPanel() {
  // Inactive objects are included because ClosePanel deactivates the panel's object, and a closed
  // panel could not be found otherwise.
  ControlsConfig* panel = engine::Object::FindObjectOfType<ControlsConfig>(true);
  if (!panel) {
    engine::Log::Error("No settings panel to open");
    return false;
  }
  panel->gameObject()->SetActive(true);
  AudioManager::PlaySlide();
  return true;
}

void ControlsConfig::ClosePanel() {
  AudioManager::PlayBack();
  gameObject()->SetActive(false);
}

ControlsConfig* ControlsConfig::ShownPanel() {
  ControlsConfig* panel = engine::Object::FindObjectOfType<ControlsConfig>(false);
  // Returns null for a closed panel, so callers can use the result as a test for whether the
  // settings are showing.
  return panel && panel->gameObject()->activeInHierarchy() ? panel : nullptr;
}

void ControlsConfig::SetControlMode(int controlIndex) {
  // Goes through PlayerData alone; without it the request is dropped and the mode stays as it was.
  if (PlayerData::instance) PlayerData::instance->SetControlMode(controlIndex);
}

void ControlsConfig::SetBrakeAssist(float f) {
  StoreFloat("BrakeAssist", f);
  // The step buttons move the slider with them.
  if (brakeAssistSlider) brakeAssistSlider->SetValueWithoutNotify(f);
  // A scene may have no player driver, in which case the value is just stored and shown.
  if (PlayerCarController* driver = DriverInScene()) driver->assistBrakeStrength = f;
}

void ControlsConfig::SetBrakeAssist() {
  if (!brakeAssistSlider) return;
  // The snapped value is put back quietly, so the handle jumps to the grid without raising another
  // change. Released at 0.5, it lands on 0.6, and that is the value passed on.
  brakeAssistSlider->SetValueWithoutNotify(SnapBrakeAssist(brakeAssistSlider->value()));
  SetBrakeAssist(brakeAssistSlider->value());
}

// Steps start from the stored value, not from the slider, so the buttons work without a slider on
// the panel.
void ControlsConfig::LowerBrakeAssist() { SetBrakeAssist(StepBrakeAssist(StoredFloat("BrakeAssist", 0.0f), -1)); }
void ControlsConfig::UpBrakeAssist() { SetBrakeAssist(StepBrakeAssist(StoredFloat("BrakeAssist", 0.0f), 1)); }

void ControlsConfig::SetSteerAssist(float f) {
  StoreFloat("SteerAssist", f);
  if (PlayerCarController* driver = DriverInScene()) driver->assistSteerStrength = f;
}

void ControlsConfig::SetSensitivity(float f) {
  engine::Log::Info("setting sensitivity : {}", f);
  VehicleSettings::Instance().uiButtonSensitivity = f;
  // Keeps the handle in line when the change came from the step buttons.
  if (sensitivitySlider) sensitivitySlider->SetValueWithoutNotify(f);
}

void ControlsConfig::SetSensitivity() {
  if (!sensitivitySlider) return;
  // Snapping comes before the value is read again below, so the setting receives the quarter step
  // and not the raw handle position.
  sensitivitySlider->SetValueWithoutNotify(SnapSensitivity(sensitivitySlider->value()));
  SetSensitivity(sensitivitySlider->value());
}

// Steps start from the live setting, the same value OnEnable shows, and stay within the lowest and
// highest sensitivity.
void ControlsConfig::LowerSensitivity() { SetSensitivity(StepSensitivity(VehicleSettings::Instance().uiButtonSensitivity, -1)); }
void ControlsConfig::UpSensitivity() { SetSensitivity(StepSensitivity(VehicleSettings::Instance().uiButtonSensitivity, 1)); }

void ControlsConfig::SetSoundVolume(float f) {
  StoreFloat("SoundVolume", f);
  // Acts on the listener and so on everything heard, whereas music and effects have their own
  // levels in the audio manager.
  engine::AudioListener::SetVolume(f);
  engine::Log::Info("sound volume set to {}", engine::AudioListener::volume());
}

void ControlsConfig::SetMusicVolume(float f) {
  StoreFloat("MusicVolume", f);
  // With no audio manager the level is still stored above, ready for OnEnable to show.
  if (AudioManager* audio = AudioManager::instance) audio->SetMusicVolume(f);
}

void ControlsConfig::SetSfxVolume(float f) {
  StoreFloat("SfxVolume", f);
  if (AudioManager* audio = AudioManager::instance) audio->SetSfxVolume(f);
}

void ControlsConfig::ChangeLanguage(const std::string& languageCode) {
  // The language is switched whether or not there is a PlayerData to remember the code.
  engine::Localization::Instance().ChangeLanguage(languageCode);
  if (PlayerData::instance) PlayerData::instance->SetString("LanguageCode", languageCode);
}

void ControlsConfig::EnableFlagHighlight(int toEnable) {
  for (std::size_t i = 0; i < flags.size(); ++i) {
    // Chosen by position in the list, so an index outside it, such as -1, turns the highlights
    // off.
    if (flags[i] && flags[i]->highlight) flags[i]->highlight->SetActive(static_cast<int>(i) == toEnable);
  }
}

void ControlsConfig::Open(const std::string& url) {
  engine::Platform* platform = engine::Platform::Current();
  // A missing platform or an empty link is logged and nothing is opened, so the callers below pass
  // their links on unchecked.
  if (!platform || url.empty()) {
    engine::Log::Error("No link to open");
    return;
  }
  platform->application().OpenURL(url);
}

// The country is read at the moment of the press, so a changed platform setting takes effect
// without reopening the panel.
void ControlsConfig::OpenPrivacyPolicy() { Open(PrivacyPolicyLink(Country())); }
void ControlsConfig::OpenTermsAndConditions() { Open(TermsLink(Country())); }
// Takes a localization key, not an address, which lets the link differ by language.
void ControlsConfig::OpenURL(const std::string& locID) { Open(engine::Localize(locID)); }

}  // namespace game
