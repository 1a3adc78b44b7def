#pragma once
// The settings panel's component, in the garage and in the race's pause menu: the control mode (touch
// zones, tilt, steering wheel), the brake and steering assists, the buttons' sensitivity, the sound,
// music and effects levels, the language by flag, and the privacy policy, terms and other localised
// links. Each handler is bound to a widget of the panel; it stores the choice and applies it at once to
// the vehicle settings, the player driver of a running race, the audio and the localisation.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace engine {
class Button;
class Image;
class Object;
class Slider;
}  // namespace engine

namespace game {

class FlagManager;

class ControlsConfig : public engine::Component {
 public:
  engine::Ref<engine::Button> touchScreenButton, accelerometerButton, steeringButton;
  engine::Ref<engine::Object> SoundOn, SoundOff, SfxOn, SfxOff, MusicOn, MusicOff;
  engine::Ref<engine::Slider> brakeAssistSlider;   // optional
  engine::Ref<engine::Slider> sensitivitySlider;   // optional
  // Optional: the steering assist and the three levels, which show the stored values whenever the
  // panel opens (so a reopened panel never shows a level it does not play at).
  engine::Ref<engine::Slider> steerAssistSlider, soundSlider, musicSlider, sfxSlider;
  std::vector<engine::Ref<FlagManager>> flags;
  engine::Ref<engine::Image> touchScreenImage, accelerometerImage, steeringImage;

  static constexpr float kSlidersDefaultBrakeAssist = 0.8f;  // the panel's default; the driver's is 0
  static constexpr float kLowestSensitivity = 0.75f;
  static constexpr float kHighestSensitivity = 2.0f;

  // Slider steps, rounding up: fifths for the brake assist, quarters for the sensitivity.
  static float SnapBrakeAssist(float value);
  static float SnapSensitivity(float value);
  // The step buttons: the brake assist by 0.2 within 0..1, the sensitivity by 0.25 within 0.75..2.
  static float StepBrakeAssist(float stored, int direction);
  static float StepSensitivity(float current, int direction);
  // The page a regional link opens: the region's own page on its host, else the localised link.
  static std::string PrivacyPolicyLink(const std::string& country);
  static std::string TermsLink(const std::string& country);

  // Shows the first settings panel of the loaded scenes (the garage's button and the pause menu call
  // this); false when there is none.
  static bool OpenPanel();
  // Hides this panel.
  void ClosePanel();
  // The settings panel on screen, if one is.
  static ControlsConfig* ShownPanel();

  void SetControlMode(int controlIndex);
  void SetBrakeAssist(float f);
  void SetBrakeAssist();
  void LowerBrakeAssist();
  void UpBrakeAssist();
  void SetSteerAssist(float f);
  void SetSensitivity(float f);
  void SetSensitivity();
  void LowerSensitivity();
  void UpSensitivity();
  void SetSoundVolume(float f);
  void SetMusicVolume(float f);
  void SetSfxVolume(float f);
  void ChangeLanguage(const std::string& languageCode);
  void EnableFlagHighlight(int toEnable);
  void OpenPrivacyPolicy();
  void OpenTermsAndConditions();
  void OpenURL(const std::string& locID);

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void Update() override;

 private:
  static void Open(const std::string& url);
};

}  // namespace game
