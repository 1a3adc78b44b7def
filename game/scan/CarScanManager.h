#pragma once
// The scan screen: turns a recognised toy into GameManager.carScanned and goes back to the garage once
// its gauge is full. A recognition shows the feedback and restarts the gauge (a later toy replaces the
// car); losing the target does not stop it. The screen also sends a support mail with a picture for a
// toy that cannot be scanned, and takes service codes: the developer code toggles developer mode,
// "SetMY" and "SetID" choose the country and quit.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/services/MailComposer.h"
#include "game/scan/ScanSettings.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Canvas;
class Image;
class InputField;
class Object;
class Text;
class Transform;
}  // namespace engine

namespace game {

class CarScanManager : public engine::Component {
 public:
  static constexpr const char* kMailSubject = "Corsavia - Can't Scan my Car";
  static constexpr int kGarageSceneBuildIndex = 1;

  // Scene values.
  float gaugeFillTime = 2.0f;  // seconds from a recognition to the closing
  engine::Ref<engine::Object> scanningFeedback;
  engine::Ref<engine::Object> preScanText;  // optional
  engine::Ref<engine::Transform> fullGaugeParent;  // its children, in order, are the gauge segments
  engine::Ref<engine::Text> percentageText;
  engine::Ref<engine::Text> debugScanStateText;
  engine::Ref<engine::Object> infoPopup;
  std::vector<engine::Ref<engine::Image>> colorsToChangeWhenScanned;
  engine::Color scannedColor{0.2f, 0.85f, 0.3f, 1.0f};
  engine::Ref<engine::InputField> serviceCodeField;
  engine::Ref<engine::Object> photoModeCanvas;  // optional
  engine::Ref<engine::Canvas> screenCanvas;     // the screen's own canvas, hidden in photo mode
  ScanSettings settings;
  // Starts the developer options panel; nothing when unset.
  std::function<void()> startDebugPanel;

  void ValidateCarFound(const std::string& carName);
  void CloseScanMode();
  void SetDebugScanStateText(const std::string& newState);
  void PressCantScan();
  void PhotoMode();
  void TakePicture();
  void ClosePhotoMode();
  void SendScreenshotByMail();
  void FinishedSharing(engine::MailResult result);
  void CheckServiceCode();
  void CheckServiceCode(const std::string& code);

  // One frame of the gauge (Update passes the frame time).
  void UpdateGauge(float deltaTime);
  float timeInScreen() const { return timeInScreen_; }
  bool closing() const { return closing_; }

  void Start() override;
  void Update() override;

 private:
  bool closing_ = false;
  float timeInScreen_ = 0.0f;
};

}  // namespace game
