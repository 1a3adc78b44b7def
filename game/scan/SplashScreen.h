#pragma once
// The boot scene's controller. It copies the car-recognition datasets from the streaming assets into
// the persistent data folder (where the scan screens' recognizer reads them), signs the player in to
// the game services, asks on the first start for the age check and privacy consent, shows a loading
// percentage, and after a short delay loads the garage.
//
// The garage load waits for the delay (counted from the consent when the popup was shown), not for the
// copy, which goes on alongside; a copy still running when the garage replaces the boot scene ends
// there and is done again in full at the next start.
#include "engine/core/AsyncOperation.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <cstdint>
#include <filesystem>
#include <span>

namespace engine {
class Object;
class Text;
class WebRequest;
}  // namespace engine

namespace game {

class SplashScreen : public engine::Component {
 public:
  static constexpr const char* kGarageSceneName = "Garage_Scene";

  float loadingDelay = 2.0f;  // seconds before the garage load may start
  bool extractionDone = false;
  bool waitDone = false;
  engine::Ref<engine::Text> loadingText;   // optional
  engine::Ref<engine::Object> privacyPopup;

  // The percentage shown: half time in the scene (full after 2 s), half the garage load's progress.
  static int LoadingPercent(float timeInScene, float loadProgress);

  void ContinueLoading();
  void LoadScene();
  // Writes the bytes a completed read delivered to outputPath, replacing an earlier copy, and logs
  // whether the file is there afterwards.
  static void Save(const engine::WebRequest& www, const std::filesystem::path& outputPath);
  engine::Routine ExtractObbDatasets();
  engine::Routine LoadNextSceneAfter(float seconds);

  bool garageLoadStarted() const { return operation_ != nullptr; }

  void Start() override;
  void Update() override;

 private:
  engine::AsyncOperationPtr operation_;
  float timeInScene_ = 0;
};

}  // namespace game
