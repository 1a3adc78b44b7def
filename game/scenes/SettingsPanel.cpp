/*
 * Builds the settings panel and wires it in both directions: the controls' callbacks call into the
 * ControlsConfig on the panel, and the config receives references to the mode buttons, sliders and
 * flags. As the rows are made, their controls are also gathered into row records for
 * SettingsPanelKeys. Those records are handed over at the end, because some are made from slider
 * references the config holds only once their rows exist. The panel is returned inactive, so it
 * stays hidden until something activates it.
 */
#include "game/scenes/SettingsPanel.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/localization/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/driving/ControlsConfig.h"
#include "game/driving/SettingsPanelKeys.h"
#include "game/frontend/FlagManager.h"
#include "game/race/HudGadgets.h"
#include "game/scenes/UiLayout.h"

#include <functional>
#include <iterator>

namespace game {
using namespace engine;

namespace {
// Authored at 1280 x 720: a panel in the middle, one row per setting, the labels at the left and the
// controls at the right, the links and the close button along the bottom.
constexpr Vector2 kTop{0.5f, 1}, kTopLeft{0, 1}, kCentre{0.5f, 0.5f};
constexpr UiFrame kPanelFrame = Pinned(kCentre, {0, 0}, {780, 640});
constexpr UiFrame kTitleFrame = Pinned(kTop, {0, -16}, {700, 48});
constexpr float kFirstRow = -80, kRowStep = 54, kRowHeight = 44;
// Labels and gauges share x 30 to 260; the controls run from 280 to 740, which leaves 40 free at
// the right of the 780 wide panel.
constexpr float kLabelX = 30, kLabelWidth = 230, kControlX = 280, kControlWidth = 460;
constexpr Vector2 kSmallButton{56, 44};
constexpr Color kBacking{0.05f, 0.06f, 0.08f, 0.94f};
constexpr Color kFace{0.2f, 0.26f, 0.36f, 1};
constexpr Color kTrack{0.3f, 0.33f, 0.4f, 1};
constexpr Color kLit{1, 0.78f, 0.25f, 1};
constexpr TextStyle kTitleStyle{34, TextAnchor::MiddleCenter, Color{1, 1, 1, 1}};
constexpr TextStyle kLabelStyle{22, TextAnchor::MiddleLeft, Color{0.8f, 0.82f, 0.86f, 1}};
constexpr TextStyle kButtonStyle{20, TextAnchor::MiddleCenter, Color{1, 1, 1, 1}};
constexpr UiFrame kFill = Spanning({0, 0}, {1, 1}, 4);

// Rows are numbered from 0 at the top, and y is negative going down: row 0 sits at -80, row 8 at
// -80 - 54 * 8 = -512. With a height of 44, neighbouring rows are 10 apart.
UiFrame Row(int row, float x, float width) {
  return Pinned(kTopLeft, {x, kFirstRow - kRowStep * static_cast<float>(row)}, {width, kRowHeight});
}

// The face image and the button share one object, so marks added under the returned button's
// object lie on its face.
Button* MakeButton(Object* parent, const std::string& name, const UiFrame& frame, const std::string& label,
                   std::function<void()> onClick) {
  auto* face = Widget<Image>(parent, name, frame);
  face->color = kFace;
  auto* button = face->gameObject()->AddComponent<Button>();
  button->targetGraphic = face;
  DressAsButton(button);
  Label(face->gameObject(), "Label", kFill, kButtonStyle)->text = label;
  button->onClick.Add(std::move(onClick));
  return button;
}

Slider* MakeSlider(Object* parent, const std::string& name, const UiFrame& frame, float min, float max,
                   std::function<void(float)> onChange) {
  auto* track = Widget<Image>(parent, name, frame);
  track->color = kTrack;
  auto* slider = track->gameObject()->AddComponent<Slider>();
  slider->targetGraphic = track;
  slider->SetRange(min, max);
  // The listener is added after the range is set, so nothing SetRange does to the value can reach
  // the callback while the panel is still being wired.
  slider->onValueChanged.Add(std::move(onChange));
  return slider;
}

// The label gives up 70 of its column in every row, with or without a gauge: it ends at 30 + 160 =
// 190, and a gauge starts at 194.
void RowLabel(Object* panel, int row, const char* key) {
  Label(panel, std::string("Label") + std::to_string(row), Row(row, kLabelX, kLabelWidth - 70), kLabelStyle)->text = Localize(key);
}

// Five small bars at the right of a row's label, lit with the setting's strength.
void Gauge(Object* panel, int row, const char* valueName, float scaleMin, float scaleMax) {
  Object* bars = Child(panel, std::string(valueName) + "Gauge");
  Place(bars, Row(row, kLabelX + kLabelWidth - 66, 60));
  auto* gauge = bars->AddComponent<AssistanceGauge>();
  gauge->valueName = valueName;
  // The callers pass the same limits as the row's slider has, so a change to a slider's range has
  // to be made here too for the bars to keep matching it.
  gauge->scaleMin = scaleMin;
  gauge->scaleMax = scaleMax;
  for (int i = 0; i < 5; ++i) {
    // Heights rise 10, 15, 20, 25, 30. At 12 apart and 9 wide, the last bar ends at 48 + 9 = 57,
    // inside the 60 given to the gauge.
    const float height = 10.0f + 5.0f * static_cast<float>(i);
    auto* bar = Widget<Image>(bars, "Bar" + std::to_string(i + 1), Pinned({0, 0.5f}, {12.0f * static_cast<float>(i), 0}, {9, height}));
    bar->raycastTarget = false;
    gauge->gaugeBars.emplace_back(bar);
  }
}
}  // namespace

Object* BuildSettingsPanel(Object* parent) {
  Object* panel = Child(parent, "SettingsPanel");
  Place(panel, kPanelFrame);
  Image* backing = Widget<Image>(panel, "Background", Spanning({0, 0}, {1, 1}));
  backing->color = kBacking;
  DressAsPanel(backing);
  auto* config = panel->AddComponent<ControlsConfig>();
  // The callbacks capture this reference by value and test it before each use, so a control does
  // nothing once the reference is empty.
  Ref<ControlsConfig> c = config;
  // The keyboard's rows, top to bottom, filled as the rows are made.
  auto* keys = panel->AddComponent<SettingsPanelKeys>();
  SettingsPanelKeys::Row modeRow, languageRow, linkRow;
  Label(panel, "Title", kTitleFrame, kTitleStyle)->text = Localize("GarageUI.Settings.Title");

  // The control modes, side by side; the current one lit and not to be chosen again.
  RowLabel(panel, 0, "GarageUI.Settings.Controls");
  struct Mode {
    const char* name;
    const char* key;
    int mode;
    // Names the config's field for this button, which lets one loop create the buttons and fill
    // three different fields.
    Ref<Button> ControlsConfig::*field;
  };
  const Mode modes[] = {{"TouchButtonsMode", "GarageUI.Settings.TouchButtons", 1, &ControlsConfig::touchScreenButton},
                        {"TiltMode", "GarageUI.Settings.Tilt", 2, &ControlsConfig::accelerometerButton},
                        {"SteeringWheelMode", "GarageUI.Settings.SteeringWheel", 3, &ControlsConfig::steeringButton}};
  const float modeWidth = kControlWidth / 3.0f;
  for (std::size_t i = 0; i < std::size(modes); ++i) {
    // Copied out of the table because the callback outlives this function's local array.
    const int mode = modes[i].mode;
    Button* button = MakeButton(panel, modes[i].name, Row(0, kControlX + modeWidth * static_cast<float>(i), modeWidth - 8),
                                Localize(modes[i].key), [c, mode] {
                                  if (c) c->SetControlMode(mode);
                                });
    (config->*(modes[i].field)) = button;
    modeRow.buttons.emplace_back(button);
    // The mode's own mark, shown while it is the current one.
    auto* mark = Widget<Image>(button->gameObject(), "Current", Pinned({0.5f, 0}, {0, 2}, {modeWidth - 24, 4}));
    mark->color = kLit;
  }

  // The brake assist and the sensitivity: a slider between its step buttons, which the arrow keys press.
  auto stepped = [&](int row, const char* key, const char* name, float min, float max, std::function<void(float)> change,
                     std::function<void()> lower, std::function<void()> raise) {
    RowLabel(panel, row, key);
    SettingsPanelKeys::Row keyRow;
    keyRow.lower = MakeButton(panel, std::string(name) + "Down", Row(row, kControlX, kSmallButton.x), "-", std::move(lower));
    // The slider takes what the two buttons leave: 460 - 2 * (56 + 8) = 332, from x 344 to 676,
    // with the raise button starting at 684.
    keyRow.slider = MakeSlider(panel, std::string(name) + "Slider",
                               Row(row, kControlX + kSmallButton.x + 8, kControlWidth - 2 * (kSmallButton.x + 8)), min, max,
                               std::move(change));
    keyRow.raise = MakeButton(panel, std::string(name) + "Up", Row(row, kControlX + kControlWidth - kSmallButton.x, kSmallButton.x),
                              "+", std::move(raise));
    return keyRow;
  };
  // SetBrakeAssist takes no argument, so the callback drops the slider's new value; the
  // sensitivity row does the same, while the steering and volume rows pass theirs on.
  const SettingsPanelKeys::Row brakeRow = stepped(
      1, "GarageUI.Settings.BrakeAssist", "BrakeAssist", 0, 1, [c](float) { if (c) c->SetBrakeAssist(); },
      [c] { if (c) c->LowerBrakeAssist(); }, [c] { if (c) c->UpBrakeAssist(); });
  config->brakeAssistSlider = brakeRow.slider;
  Gauge(panel, 1, "BrakeAssist", 0, 1);
  RowLabel(panel, 2, "GarageUI.Settings.SteerAssist");
  Gauge(panel, 2, "SteerAssist", 0, 1);
  // No step buttons in this row, so the slider fills the whole 460; the arrow keys move it through
  // the step set in sliderRow below.
  config->steerAssistSlider =
      MakeSlider(panel, "SteerAssistSlider", Row(2, kControlX, kControlWidth), 0, 1, [c](float f) { if (c) c->SetSteerAssist(f); });
  const SettingsPanelKeys::Row sensitivityRow = stepped(
      3, "GarageUI.Settings.Sensitivity", "Sensitivity", ControlsConfig::kLowestSensitivity, ControlsConfig::kHighestSensitivity,
      [c](float) { if (c) c->SetSensitivity(); }, [c] { if (c) c->LowerSensitivity(); }, [c] { if (c) c->UpSensitivity(); });
  config->sensitivitySlider = sensitivityRow.slider;

  Gauge(panel, 3, "Sensitivity", ControlsConfig::kLowestSensitivity, ControlsConfig::kHighestSensitivity);

  // Sound, music and effects levels.
  struct Level {
    const char* key;
    const char* name;
    // Setter and slider field are both member pointers, so a further volume needs only a table
    // entry here, plus its own place in the rows and in the keyboard list.
    void (ControlsConfig::*set)(float);
    Ref<Slider> ControlsConfig::*slider;
  };
  const Level levels[] = {{"GarageUI.Settings.Sound", "SoundSlider", &ControlsConfig::SetSoundVolume, &ControlsConfig::soundSlider},
                          {"GarageUI.Settings.Music", "MusicSlider", &ControlsConfig::SetMusicVolume, &ControlsConfig::musicSlider},
                          {"GarageUI.Settings.Effects", "EffectsSlider", &ControlsConfig::SetSfxVolume, &ControlsConfig::sfxSlider}};
  for (std::size_t i = 0; i < std::size(levels); ++i) {
    const int row = 4 + static_cast<int>(i);
    RowLabel(panel, row, levels[i].key);
    // The member pointer is copied for the callback, which is called on the config long after the
    // table is gone.
    auto set = levels[i].set;
    (config->*(levels[i].slider)) = MakeSlider(panel, levels[i].name, Row(row, kControlX, kControlWidth), 0, 1, [c, set](float f) {
      if (c) ((*c).*set)(f);
    });
  }

  // The languages, by flag: the one in use is underlined.
  RowLabel(panel, 7, "GarageUI.Settings.Language");
  const char* languages[] = {"en", "id", "ms"};
  const float flagWidth = kControlWidth / 3.0f;
  for (std::size_t i = 0; i < std::size(languages); ++i) {
    const std::string code = languages[i];
    // The names are fixed text rather than localised, so each reads the same in whichever language
    // is active. Any code other than en and id falls through to the Malay name, so a new language
    // needs its own case.
    Button* button = MakeButton(panel, "Flag_" + code, Row(7, kControlX + flagWidth * static_cast<float>(i), flagWidth - 8),
                                code == "en" ? "English" : code == "id" ? "Bahasa Indonesia" : "Bahasa Melayu", [c, code] {
                                  if (c) c->ChangeLanguage(code);
                                });
    auto* flag = button->gameObject()->AddComponent<FlagManager>();
    flag->countryCode = code;
    auto* highlight = Widget<Image>(button->gameObject(), "Highlight", Pinned({0.5f, 0}, {0, 2}, {flagWidth - 24, 4}));
    highlight->color = kLit;
    flag->highlight = highlight->gameObject();
    config->flags.emplace_back(flag);
    languageRow.buttons.emplace_back(button);
  }

  // The links and the way out.
  const float third = (kControlWidth + kControlX - kLabelX) / 3.0f;
  linkRow.buttons.emplace_back(MakeButton(panel, "PrivacyButton", Row(8, kLabelX, third - 8),
                                          Localize("GarageUI.Settings.PrivacyPolicy"), [c] { if (c) c->OpenPrivacyPolicy(); }));
  linkRow.buttons.emplace_back(MakeButton(panel, "TermsButton", Row(8, kLabelX + third, third - 8),
                                          Localize("GarageUI.Settings.TermsConditions"), [c] { if (c) c->OpenTermsAndConditions(); }));
  linkRow.buttons.emplace_back(MakeButton(panel, "CloseButton", Row(8, kLabelX + 2 * third, third - 8),
                                          Localize("GarageUI.Settings.Close"), [c] { if (c) c->ClosePanel(); }));

  // The arrows turn the plain sliders by tenths.
  auto sliderRow = [](const Ref<Slider>& slider) {
    SettingsPanelKeys::Row row;
    // Only the slider and step are set; lower and raise keep their defaults, the reverse of the
    // stepped rows, which carry buttons and leave the step alone.
    row.slider = slider;
    row.step = 0.1f;
    return row;
  };
  // The order must follow the panel from row 0 to row 8, or the keyboard would move through the
  // rows differently from how they appear. The records are copied here, so buttons added to the
  // local ones afterwards would not reach the list.
  keys->rows = {modeRow,
                brakeRow,
                sliderRow(config->steerAssistSlider),
                sensitivityRow,
                sliderRow(config->soundSlider),
                sliderRow(config->musicSlider),
                sliderRow(config->sfxSlider),
                languageRow,
                linkRow};
  panel->SetActive(false);
  return panel;
}

}  // namespace game
