// The settings panel's arithmetic and its live effects: slider steps and step buttons, the regional
// links, the mode buttons that mark the current mode, and the assists and sensitivity reaching a
// running race at once.
#include "DrivingWorld.h"

#include "engine/localization/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "game/driving/ControlsConfig.h"
#include "game/frontend/GameLinks.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using testing::DrivingWorld;

// Snapping rounds up to a multiple of 0.2 for the brake assist and 0.25 for the sensitivity. The
// step buttons add or take one such step, then clamp to 0 to 1 and 0.75 to 2.
TEST(ControlsConfig, SlidersStepUpToTheirFifthsAndQuartersAndTheButtonsStayInRange) {
  struct Snap {
    float value, brake, sensitivity;
  };
  // 0.41 is 2.05 fifths, so it goes up to three, 0.6; it is 1.64 quarters, so up to two, 0.5.
  // Snapping does not clamp: 1.3 gives a brake assist of 1.4.
  for (const Snap s : {Snap{0.01f, 0.2f, 0.25f}, Snap{0.41f, 0.6f, 0.5f}, Snap{0.5f, 0.6f, 0.5f}, Snap{0.8f, 0.8f, 1.0f},
                       Snap{1.3f, 1.4f, 1.5f}, Snap{0.0f, 0.0f, 0.0f}}) {
    EXPECT_NEAR(ControlsConfig::SnapBrakeAssist(s.value), s.brake, 1e-5f) << s.value;
    EXPECT_NEAR(ControlsConfig::SnapSensitivity(s.value), s.sensitivity, 1e-5f) << s.value;
  }
  struct Step {
    float from;
    int direction;
    float brake, sensitivity;
  };
  // A button steps from the value as it stands, without snapping it first: 0.9 up gives a
  // sensitivity of 1.15, not 1.25.
  for (const Step s : {Step{0.1f, -1, 0.0f, 0.75f}, Step{0.9f, 1, 1.0f, 1.15f}, Step{2.0f, 1, 1.0f, 2.0f},
                       Step{0.8f, -1, 0.6f, 0.75f}, Step{1.0f, -1, 0.8f, 0.75f}, Step{1.5f, 1, 1.0f, 1.75f}}) {
    EXPECT_NEAR(ControlsConfig::StepBrakeAssist(s.from, s.direction), s.brake, 1e-5f) << s.from << " " << s.direction;
    EXPECT_NEAR(ControlsConfig::StepSensitivity(s.from, s.direction), s.sensitivity, 1e-5f) << s.from << " " << s.direction;
  }
}

TEST(ControlsConfig, TheRegionChoosesItsOwnPrivacyAndTermsPagesWhateverTheLanguage) {
  GameLinks& links = GameLinks::Current();
  // The links are shared state, so they are copied here and put back at the end. The checks
  // between are EXPECTs, so a failed case still reaches the restore.
  const GameLinks kept = links;
  links.privacyHostMY = "https://my.example";
  links.privacyHostID = "https://id.example";
  struct Case {
    const char* country;
    std::string privacy, terms;
  };
  // MY and ID use the hosts set above; an empty country or another one, such as SG, falls back to
  // the localized links.
  const Case cases[] = {{"MY", "https://my.example/privacy/b2c-notice.html", "https://my.example/terms-of-use.html"},
                        {"ID", "https://id.example/in_id/kebijakan-privasi/b2c-notice.html",
                         "https://id.example/in_id/syarat-dan-ketentuan.html"},
                        {"", Localize("Leaderboard.PrivacyPolicyLink"), Localize("GarageUI.Settings.TermsConditionsLink")},
                        {"SG", Localize("Leaderboard.PrivacyPolicyLink"), Localize("GarageUI.Settings.TermsConditionsLink")}};
  for (const Case& c : cases) {
    EXPECT_EQ(ControlsConfig::PrivacyPolicyLink(c.country), c.privacy) << c.country;
    EXPECT_EQ(ControlsConfig::TermsLink(c.country), c.terms) << c.country;
  }
  links = kept;
}

TEST(ControlsConfig, TheCurrentModeIsMarkedAndCannotBeChosenAgain) {
  DrivingWorld world;
  Object* panel = Object::Create("Settings");
  auto* config = panel->AddComponent<ControlsConfig>();
  Button* buttons[3];
  const char* names[] = {"Touch", "Tilt", "Wheel"};
  for (int i = 0; i < 3; ++i) {
    Object* o = Object::Create(names[i]);
    o->transform()->SetParent(panel->transform());
    o->AddComponent<Image>();
    buttons[i] = o->AddComponent<Button>();
    Object* mark = Object::Create(std::string(names[i]) + "Mark");
    mark->transform()->SetParent(o->transform());
    mark->AddComponent<Image>();
  }
  // The buttons are assigned while the panel is inactive, so its activation already finds all
  // three.
  panel->SetActive(false);
  config->touchScreenButton = buttons[0];
  config->accelerometerButton = buttons[1];
  config->steeringButton = buttons[2];
  panel->SetActive(true);
  for (const MobileController current : {MobileController::Tilt, MobileController::TouchButtons, MobileController::SteeringWheel}) {
    VehicleSettings::Instance().mobileController = current;
    // The mode is written straight into the shared settings without a call to the panel, which
    // gets one frame to pick it up.
    world.Step();
    for (int i = 0; i < 3; ++i) {
      // Relies on the modes being numbered from 1 in the order of the names: Tilt is 2, so index 1
      // is the current one.
      const bool isCurrent = i + 1 == static_cast<int>(current);
      EXPECT_EQ(buttons[i]->interactable, !isCurrent) << names[i];
      EXPECT_EQ(buttons[i]->transform()->GetChild(0)->gameObject()->GetComponent<Image>()->enabled(), isCurrent) << names[i];
      EXPECT_TRUE(buttons[i]->GetComponent<Image>()->enabled()) << names[i];  // the face stays
    }
  }
  EXPECT_FALSE(buttons[1]->interactable && VehicleSettings::Instance().mobileController == MobileController::Tilt);
}

TEST(ControlsConfig, AssistsAndSensitivityReachTheRunningRaceAtOnce) {
  DrivingWorld world;
  PlayerCarController* player = world.MakePlayer(2, 0);
  auto* config = Object::Create("Settings")->AddComponent<ControlsConfig>();
  // No step runs between the setters and the checks, so the values must reach the driver within
  // the calls themselves.
  config->SetBrakeAssist(0.4f);
  config->SetSteerAssist(0.6f);
  EXPECT_FLOAT_EQ(player->assistBrakeStrength, 0.4f);
  EXPECT_FLOAT_EQ(player->assistSteerStrength, 0.6f);
  struct Case {
    float from;
    bool up;
    float to;
  };
  // 0.8 down would be 0.55 and is held at 0.75; 2.0 is already the upper limit.
  for (const Case c : {Case{2.0f, true, 2.0f}, Case{0.8f, false, 0.75f}, Case{1.0f, true, 1.25f}}) {
    VehicleSettings::Instance().uiButtonSensitivity = c.from;
    if (c.up) config->UpSensitivity(); else config->LowerSensitivity();
    EXPECT_FLOAT_EQ(VehicleSettings::Instance().uiButtonSensitivity, c.to) << c.from;
  }
  // The slider's value is snapped before it is applied.
  Object* track = Object::Create("SensitivitySlider");
  auto* slider = track->AddComponent<Slider>();
  slider->SetRange(0.75f, 2.0f);
  config->sensitivitySlider = slider;
  // Set without notifying, so the explicit call below is what applies it. 1.3 is 5.2 quarters,
  // which goes up to six, and the resulting 1.5 must also be written back to the slider.
  slider->SetValueWithoutNotify(1.3f);
  config->SetSensitivity();
  EXPECT_FLOAT_EQ(slider->value(), 1.5f);
  EXPECT_FLOAT_EQ(VehicleSettings::Instance().uiButtonSensitivity, 1.5f);
}

}  // namespace
}  // namespace game
