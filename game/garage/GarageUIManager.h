#pragma once
// The controller of the garage screen: keeps the counters, bars and the selected car's texts up to
// date every frame, greets the player with one-time information popups, announces new colours and
// the bonus car, keeps the player's display name, lets the camera drift round the car while the
// player is idle, and carries the operations the garage's buttons are bound to. The roster, the
// selection and the camera moves belong to the garage manager; this only calls them.
//
// It is the garage screens the garage manager and the cars ask (GarageUI) while it lives.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/services/ShareSheet.h"
#include "game/garage/GarageUI.h"

#include <cstdint>
#include <string>

namespace engine {
class Image;
class InputField;
class Object;
class Text;
}  // namespace engine

namespace game {

class LocalizedLabel;

class GarageUIManager : public engine::Component, public GarageUI {
 public:
  static constexpr float kIdleDriftDelay = 1.0f;  // seconds without a touch
  static constexpr float kIdleDriftSpeed = 0.2f;  // pan velocity added each idle frame

  engine::Ref<engine::Object> carUI;
  engine::Ref<engine::Object> noCarUI;
  engine::Ref<engine::Object> carInfoPanel;
  engine::Ref<engine::Object> colorsPanel;
  engine::Ref<engine::Object> colorsUnlockedPopup;
  engine::Ref<engine::Object> challengeSelecPanel;
  engine::Ref<engine::Object> LeaderBoardPanel;
  engine::Ref<engine::Text> carInfoNameText;
  engine::Ref<engine::Text> carInfoPanelText;
  engine::Ref<engine::Text> pointsTotal;
  engine::Ref<engine::Text> carOwned;
  engine::Ref<engine::Text> totalAnchors;
  engine::Ref<engine::Image> carOwnedGauge;
  engine::Ref<engine::InputField> playerNameField;
  engine::Ref<engine::Object> nameChangeButton;
  engine::Ref<engine::Object> carBar;
  engine::Ref<engine::Text> colorsUnlocked;
  engine::Ref<engine::Image> colorsProgressGauge;
  engine::Ref<engine::Text> challengesUnlocked;
  engine::Ref<engine::Text> totalChallenges;
  engine::Ref<engine::Image> challengesProgressGauge;
  engine::Ref<engine::Object> infoPopup;
  engine::Ref<LocalizedLabel> infoPopupText;
  engine::Ref<LocalizedLabel> infoPopupTitle;
  engine::Ref<engine::Object> helpCanvas;
  engine::Ref<engine::Object> settingsCanvas;
  engine::Ref<engine::Object> photoModeCanvas;  // optional
  engine::Ref<engine::Object> screenCanvas;     // the garage screen's own canvas object
  // A short notice (a locked challenge, the settings panel missing); its first text child shows it.
  engine::Ref<engine::Object> noticePopup;

  // --- Bound operations ----------------------------------------------------------------------
  void SavePlayerName();
  void ToggleCarInfoPanel();
  void TapOnCar(CarCusto* car) override;
  void PlayCarSound();
  void SwitchColor(int32_t colorIndex);
  void StartTestDrive();
  void LoadTestDriveScene();
  void GoToLeftCar();
  void GoToRightCar();
  void NextCar();
  void PreviousCar();
  void NextChallenge();
  void PreviousChallenge();
  void SelectChallenge(int32_t i);
  void OpenChallengeSelection();
  void OpenLeaderBoard();
  void LaunchScan();
  void LaunchScanForReal();
  void PhotoMode();
  void ScreenshotAndShare();
  void EndScreenshot();
  void FinishedSharing(engine::ShareResult result);
  void CheckOpenInfoPopup(const std::string& popupID);
  void OpenInfoPopup(const std::string& textKey);
  void OpenWebPage();
  void ResetCameraTarget();
  void UISoundOK();
  void UISoundSlide();
  void UISoundCancel();
  // The selected challenge, when it is open: its race through the garage manager, to the selected
  // car's engine starting. A locked one shows the locked notice instead, with the back sound.
  void LaunchSelectedChallenge();
  // The settings screen: settingsCanvas, holding the controls and settings panel, over the garage. It
  // goes again when its panel closes; without a panel a notice says the settings are unavailable.
  void OpenSettings();
  void ShowNotice(const std::string& textKey);
  // Escape (a phone's back button): closes the top-most open popup or panel, else quits the game.
  void Back();
  void Quit();

  // --- What the garage manager and the cars ask ----------------------------------------------
  bool InfoPopupShown() const override;
  bool HelpOrSettingsShown() const override;
  void ShowCarInfoAndColorPanels() override;
  bool UIElementSelected() const override;
  bool PointerOverUI() const override;
  void ShowChallengeLocked() override { ShowNotice("GarageUI.ChallengeLocked"); }

  float idleTime() const { return idleTime_; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void RefreshCounters();
  void AnnounceUnlocks();
  void DriftWhenIdle();
  void FollowSettingsPanel();
  void SetChallengeList(engine::Object* panelOwner);
  static bool Shown(const engine::Ref<engine::Object>& object);
  static void SetShown(const engine::Ref<engine::Object>& object, bool shown);

  float idleTime_ = 0;
  bool launched_ = false;
};

}  // namespace game
