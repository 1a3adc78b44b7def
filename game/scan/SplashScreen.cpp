/*
 * Runs the boot as two routines side by side: one copies the dataset files, the other waits out
 * the delay before the garage load. Each calls LoadScene at its end if the other's flag,
 * extractionDone or waitDone, is set, and operation_ makes sure that only one load starts. On a
 * first start the delay routine begins only when the popup's confirm button calls ContinueLoading.
 * Update turns the elapsed time and the load's progress into the percentage.
 */
#include "game/scan/SplashScreen.h"

#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/services/Platform.h"
#include "engine/services/WebRequest.h"
#include "engine/storage/Files.h"
#include "engine/storage/Folders.h"
#include "engine/ui/Text.h"
#include "game/frontend/GameServicesSignIn.h"
#include "game/scan/RecognitionDatasets.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace game {
using namespace engine;

int SplashScreen::LoadingPercent(float timeInScene, float loadProgress) {
  // Each half is brought to 0..100 before averaging: 1.5 s with no load progress gives (75 + 0) *
  // 0.5 = 37.5, shown as 37. The clamp stops the time half at 100, so the result stays at 50 until
  // the load makes progress.
  return static_cast<int>(std::floor((std::clamp(timeInScene * 50.0f, 0.0f, 100.0f) + loadProgress * 100.0f) * 0.5f));
}

void SplashScreen::Start() {
  Log::Info("SplashScreen");
  // Set before the copy starts and not cleared by it, so LoadNextSceneAfter finds it true and does
  // not wait for the files.
  extractionDone = true;
  StartRoutine(ExtractObbDatasets());
  Log::Info("Authenticate");
  SignInToGameServices();
  Platform* platform = Platform::Current();
  // The consent is stored as the text "true" or "false". Without a platform there is nowhere to
  // store it, so it counts as given and the popup is skipped.
  const std::string accepted = platform ? platform->settings().GetString("PrivacyOK", "false") : "true";
  if (accepted != "false") {
    StartRoutine(LoadNextSceneAfter(loadingDelay));
    return;
  }
  if (privacyPopup) privacyPopup->SetActive(true);
  if (platform) platform->analytics().CustomEvent("AgeCheckShown");
}

void SplashScreen::ContinueLoading() {
  if (Platform* platform = Platform::Current()) {
    platform->settings().SetString("PrivacyOK", "true");
    platform->analytics().CustomEvent("AgeCheckValidated");
  }
  if (privacyPopup) privacyPopup->SetActive(false);
  StartRoutine(LoadNextSceneAfter(loadingDelay));
}

Routine SplashScreen::LoadNextSceneAfter(float seconds) {
  co_await Seconds(seconds);
  waitDone = true;
  if (extractionDone) LoadScene();
}

void SplashScreen::LoadScene() {
  Log::Info("Loading Scene");
  // Both routines can get here, the copy after the delay has already started the load, so a second
  // call must do nothing.
  if (operation_) return;
  operation_ = SceneManager::LoadSceneAsync(kGarageSceneName, LoadSceneMode::Single);
}

void SplashScreen::Save(const WebRequest& www, const std::filesystem::path& outputPath) {
  // A failed read delivers nothing worth keeping: the earlier copy stays rather than being emptied.
  if (!www.Succeeded()) {
    Log::Error("OBB Extractor - Failure - could not read " + www.Url() + ": " + www.Error());
  } else {
    Files::WriteAllBytes(outputPath, www.Bytes());
  }
  if (Files::FileExists(outputPath)) {
    Log::Info("OBB Extractor - File successfully saved at: " + outputPath.string());
  } else {
    Log::Error("OBB Extractor - Failure - File does not exist at: " + outputPath.string());
  }
}

Routine SplashScreen::ExtractObbDatasets() {
  Log::Info("Start Extraction");
  for (const char* fileName : kRecognitionDatasetFiles) {
    const std::filesystem::path source = Folders::StreamingAssetsPath() / kRecognitionDatasetFolder / fileName;
    Log::Info("File exists : " + source.string() + " " + (Files::FileExists(source) ? "True" : "False"));
    const std::filesystem::path destination = Folders::PersistentDataPath() / kRecognitionDatasetFolder / fileName;
    if (!Files::DirectoryExists(destination.parent_path())) Files::CreateDirectory(destination.parent_path());
    std::shared_ptr<WebRequest> www = WebRequest::Get("file://" + source.string());
    www->Send();
    // The condition shares ownership of the request, which therefore lives at least as long as the
    // wait that polls it.
    std::function<bool()> done = [www] { return www->IsDone(); };
    co_await WaitUntil(done);
    Log::Info(std::string("Saving ") + fileName);
    Save(*www, destination);
    // Gives the frame back after each file, so the copy is spread over several frames.
    co_await EndOfFrame();
  }
  extractionDone = true;
  Log::Info("Extraction Done");
  if (waitDone) LoadScene();
}

void SplashScreen::Update() {
  timeInScene_ += Time::deltaTime();
  if (loadingText) {
    loadingText->text = std::to_string(LoadingPercent(timeInScene_, operation_ ? operation_->progress() : 0.0f)) + "%";
  }
}

}  // namespace game
