#pragma once
// The loading screen between the garage and a race, in its own scene "Loading". It describes the
// coming challenge, loads the race scene (and any further scenes) additively, shows a percentage, and
// once everything is loaded and a minimum time has passed invites the player to touch the screen. The
// touch makes the race scene active, unloads the loading scene and lets the race leave LOAD.
//
// The percentage counts every load registered here: its divisor is the larger of
// expectedOperationsCount and the number of loads registered so far, and it shows the smaller of the
// time fraction and the loaded fraction. So a streamed road's extra loads can never take it past 100.
#include "engine/core/AsyncOperation.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Sprite.h"

#include <string>
#include <vector>

namespace engine {
class Image;
class Object;
class Text;
}  // namespace engine

namespace game {

class Loading : public engine::Component {
 public:
  static Loading* instance;

  std::vector<engine::AsyncOperationPtr> operations;  // loads still running
  int extraLoadingFrames = 5;       // frames with nothing left to load before the invitation
  int expectedOperationsCount = 3;  // the race launch sets 1
  std::vector<engine::Ref<engine::Object>> toHideInTestDrive;
  engine::Ref<engine::Text> progressLabel;
  engine::Ref<engine::Text> challengeDescription, targetScore, bestScoreTitle, bestScore, challengeName, trackName;
  engine::Ref<engine::Image> BGSprite, minimap, challengeIcon;
  engine::Sprite timeAttackSprite, speedTrapSprite, versusSprite, transportSprite;
  std::vector<engine::Sprite> circuitSprites, coastSprites;
  std::vector<engine::Sprite> circuitMinimaps, coastMinimaps;
  engine::Ref<engine::Object> pressToStart;
  float loadingMinLength = 5.0f;
  float timeInLoading = 0.0f;
  bool inEditor = false;  // running inside the authoring tools: no minimum time
  // The garage's car models, switched off so none shows over the race; the garage manager hands them
  // over when the loading scene arrives.
  std::vector<engine::Ref<engine::Object>> garageCars;

  void LoadScene(const std::string& sceneName);
  void RegisterOperation(const engine::AsyncOperationPtr& operation);
  void OnOperationCompletion(engine::AsyncOperation* operation);
  void EndLoading();

  int completedOperations() const { return completedOperations_; }
  int loadedFrameCount() const { return loadedFrameCount_; }
  bool closing() const { return closing_; }
  const std::string& lastSceneLoaded() const { return lastSceneLoaded_; }
  // The percentage shown: 0 .. 100.
  int Percentage() const;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void FillTexts();

  int loadedFrameCount_ = 0;
  int completedOperations_ = 0;
  int registeredOperations_ = 0;
  std::string lastSceneLoaded_;
  bool closing_ = false;
  bool claimed_ = false;
};

}  // namespace game
