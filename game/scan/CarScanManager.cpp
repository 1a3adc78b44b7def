/*
 * Runs the scan screen around one timer, timeInScreen_. ValidateCarFound stores the car's name,
 * shows the feedback and sets the timer to zero; Update then advances the gauge until it is full
 * and CloseScanMode loads the garage scene. Photo mode is a side path that swaps the canvases,
 * takes a picture and opens a mail, and service codes write to the stored settings.
 */
#include "game/scan/CarScanManager.h"

#include "engine/ar/CameraDevice.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/services/Platform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/core/PlayerData.h"
#include "game/frontend/AudioManager.h"
#include "game/frontend/FaderManager.h"
#include "game/garage/GameManager.h"
#include "game/scan/SupportMail.h"

#include <algorithm>
#include <cmath>

namespace game {
using namespace engine;

namespace {
void Event(std::string_view name, const AnalyticsData& data = {}) {
  if (Platform* platform = Platform::Current()) platform->analytics().CustomEvent(name, data);
}

void SetCanvasEnabled(const Ref<Canvas>& canvas, bool enabled) {
  if (canvas) canvas->SetEnabled(enabled);
}
}  // namespace

void CarScanManager::Start() {
  timeInScreen_ = 0.0f;
  if (ar::CameraDevice::HasUserAuthorizedPermission(ar::CameraDevice::kCameraPermission)) {
    Event("CameraAuthorized");
  } else {
    Event("CameraNotAuthorized");
    ar::CameraDevice::RequestUserPermission(ar::CameraDevice::kCameraPermission);
  }
  // The garage's cars stand on anchors that survive the scene change: hidden until the garage is back.
  if (GameManager* manager = GameManager::instance) {
    // Only the first child of an anchor is hidden; an empty anchor is passed over.
    for (const Ref<Transform>& anchor : manager->carAnchors)
      if (anchor && anchor->childCount() > 0) anchor->GetChild(0)->gameObject()->SetActive(false);
  }
}

void CarScanManager::Update() { UpdateGauge(Time::deltaTime()); }

// The timer also runs before a recognition, but nothing is drawn or closed until the feedback is
// active. A fill time of 0 counts as full at once.
void CarScanManager::UpdateGauge(float deltaTime) {
  timeInScreen_ += deltaTime;
  if (!scanningFeedback || !scanningFeedback->activeSelf()) return;
  const float fill = gaugeFillTime > 0 ? timeInScreen_ / gaugeFillTime : 1.0f;
  if (fullGaugeParent) {
    const int segments = fullGaugeParent->childCount();
    // Segment i lights once the fill reaches i parts of the whole: with 8 segments, 1.5 of 2
    // seconds gives 0.75 * 8 = 6 lit.
    for (int i = 1; i <= segments; ++i)
      fullGaugeParent->GetChild(i - 1)->gameObject()->SetActive(fill * segments >= static_cast<float>(i));
  }
  if (percentageText) {
    // Rounded down, so 1.99 of 2 seconds reads 99% and 100% appears only when full; the clamp
    // holds back a last frame that overshoots.
    const int percent = static_cast<int>(std::floor(std::clamp(fill * 100.0f, 0.0f, 100.0f)));
    percentageText->text = std::to_string(percent) + "%";
  }
  if (timeInScreen_ >= gaugeFillTime) CloseScanMode();
}

// Called for each recognition, and the latest name wins. Owning the car changes only the log; the
// scan goes on the same way.
void CarScanManager::ValidateCarFound(const std::string& carName) {
  if (PlayerData* data = PlayerData::instance) {
    // A match by substring: carName may stand anywhere within the carID.
    const bool owned = std::any_of(data->unlockedCars.begin(), data->unlockedCars.end(),
                                   [&](const CarPlayerValues& car) { return car.carID.find(carName) != std::string::npos; });
    if (owned) Log::Info("{} already scanned", carName);
  }
  if (preScanText) preScanText->SetActive(false);
  if (scanningFeedback) scanningFeedback->SetActive(true);
  for (const Ref<engine::Image>& image : colorsToChangeWhenScanned)
    if (image) image->color = scannedColor;
  timeInScreen_ = 0.0f;
  if (GameManager::instance) GameManager::instance->carScanned = carName;
}

void CarScanManager::CloseScanMode() {
  // Update can get here again on later frames before the scene changes; the flag keeps the sound
  // and the load to one time.
  if (closing_) return;
  closing_ = true;
  if (AudioManager::instance) AudioManager::instance->playSound(AudioManager::instance->backSound);
  SceneManager::LoadScene(kGarageSceneBuildIndex, LoadSceneMode::Single);
}

void CarScanManager::SetDebugScanStateText(const std::string& newState) {
  Platform* platform = Platform::Current();
  // The text is written only in a development build.
  if (!platform || !platform->application().IsDevelopmentBuild() || !debugScanStateText) return;
  debugScanStateText->text = newState;
}

void CarScanManager::PressCantScan() {
  Event("CantScanCar");
  if (infoPopup) infoPopup->SetActive(true);
}

void CarScanManager::PhotoMode() {
  SetCanvasEnabled(screenCanvas, false);
  if (photoModeCanvas) photoModeCanvas->SetActive(true);
}

void CarScanManager::ClosePhotoMode() {
  SetCanvasEnabled(screenCanvas, true);
  if (photoModeCanvas) photoModeCanvas->SetActive(false);
}

void CarScanManager::TakePicture() {
  // The picture is taken once the flash has faded, so it does not show on it.
  if (FaderManager::instance) {
    FaderManager::instance->Flash([this] { SendScreenshotByMail(); });
  } else {
    SendScreenshotByMail();
  }
}

void CarScanManager::SendScreenshotByMail() {
  // PhotoMode has already disabled the screen canvas, so with this one hidden too neither is
  // showing when the screenshot is asked for. Both ways out of this method enable the screen
  // canvas again.
  if (photoModeCanvas) photoModeCanvas->SetActive(false);
  Platform* platform = Platform::Current();
  if (!platform || !platform->mailComposer().CanSendMail()) {
    SetCanvasEnabled(screenCanvas, true);
    return;
  }
  const std::string body = SupportMailBody(platform->application());
  const std::vector<std::uint8_t> screenshot = ScreenshotPng();
  // A missing address is only logged; the mail is still composed.
  if (settings.supportEmail.empty()) Log::Error("No support address in the scan settings: the mail has no recipient");
  // The callback holds a Ref and tests it, because the result may come after this call has
  // returned.
  Ref<CarScanManager> self(this);
  platform->mailComposer().ComposeMail(settings.supportEmail, kMailSubject, body, screenshot, "screenshot.png",
                                       [self](MailResult result) {
                                         if (self) self->FinishedSharing(result);
                                       });
  SetCanvasEnabled(screenCanvas, true);
}

void CarScanManager::FinishedSharing(MailResult result) {
  Log::Info("Finished sending screenshot with result {}", ToString(result));
  Event("SupportRequestSent");
}

void CarScanManager::CheckServiceCode() {
  if (serviceCodeField) CheckServiceCode(serviceCodeField->text());
}

void CarScanManager::CheckServiceCode(const std::string& code) {
  // The developer code is logged as asterisks of the same length; other input is logged as typed.
  Log::Info("Code entered : {}", settings.IsDeveloperCode(code) ? std::string(code.size(), '*') : code);
  Platform* platform = Platform::Current();
  if (!platform) return;
  StoredSettings& stored = platform->settings();
  if (settings.IsDeveloperCode(code)) {
    // A missing setting reads as 0, so the first entry turns the mode on and the next turns it
    // off.
    const bool on = stored.GetInt("DevMode", 0) != 1;
    stored.SetInt("DevMode", on ? 1 : 0);
    Log::Info("Developer mode {}", on ? "on" : "off");
    if (on && startDebugPanel) startDebugPanel();
    return;
  }
  for (const char* country : {"MY", "ID"}) {
    // Exact and case-sensitive: "SetMY" stores "MY" and quits, while "setmy" matches nothing and
    // changes no setting.
    if (code != std::string("Set") + country) continue;
    stored.SetString("Country", country);
    Event("ChangeCountry", {{"countryID", std::string(country)}});
    platform->application().Quit();
    return;
  }
}

}  // namespace game
