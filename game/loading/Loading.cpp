/*
 * Fills the loading screen once, then each frame turns the registered loads and the elapsed time
 * into a percentage and an invitation to start. LoadScene passes its operation to
 * RegisterOperation, whose completion callback moves it from the running list to the completed
 * count. Update reads both, and waits for a run of frames without loads before showing
 * pressToStart. A press then reaches EndLoading, which runs its steps once and hands control to
 * the race sequence.
 */
#include "game/loading/Loading.h"

#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/localization/Localization.h"
#include "engine/log/Log.h"
#include "engine/text/NumberFormat.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/ChallengeDefinition.h"
#include "game/core/PlayerData.h"
#include "game/race/RaceGarage.h"
#include "game/race/RaceSequenceManager.h"
#include "game/track/MathUtils.h"

#include <algorithm>
#include <cmath>

namespace game {
using namespace engine;

Loading* Loading::instance = nullptr;

namespace {
// What the best-score lookup needs of a car.
struct SelectedCarView {
  const CarDefinition* carDefRef = nullptr;
};

const Sprite* Pick(const std::vector<Sprite>& sprites, int variant) {
  // Must come before the clamp, whose upper bound would be -1 for an empty list. With three
  // sprites, variant 5 gives the last one and -1 the first.
  if (sprites.empty()) return nullptr;
  return &sprites[std::clamp(variant, 0, static_cast<int>(sprites.size()) - 1)];
}

void SetText(const Ref<Text>& widget, const std::string& text) {
  if (widget) widget->text = text;
}
}  // namespace

void Loading::Awake() {
  if (instance == nullptr) {
    instance = this;
    claimed_ = true;
  } else {
    // claimed_ stays false on a duplicate, so its OnDestroy leaves the first screen's pointer
    // alone.
    Object::Destroy(gameObject());
  }
  operations.clear();
  timeInLoading = 0;
}

void Loading::OnDestroy() {
  if (claimed_ && instance == this) instance = nullptr;
}

void Loading::Start() {
  for (const auto& car : garageCars) {
    if (car) car->SetActive(false);
  }
  const ChallengeDefinition* challenge = RaceGarage::CurrentChallenge();
  const bool testDrive = challenge && challenge->type == ChallengeType::TEST_DRIVE;
  for (const auto& object : toHideInTestDrive) {
    if (object) object->SetActive(!testDrive);
  }
  if (pressToStart) pressToStart->SetActive(false);
  if (challenge) FillTexts();
}

// Requires a current garage with a selected challenge: both are dereferenced unchecked, and Start
// calls this only after finding a challenge. The widgets themselves may each be absent.
void Loading::FillTexts() {
  RaceGarage* garage = RaceGarage::Current();
  const ChallengeDefinition& c = *garage->SelectedChallenge();
  const Localization& loc = Localization::Instance();
  if (BGSprite) {
    const int variant = c.trackVariant();
    const bool circuit = c.sceneName == "Race_Circuit";
    const bool coast = c.sceneName == "Coast_Road_new";
    if (circuit || coast) {
      if (const Sprite* background = Pick(circuit ? circuitSprites : coastSprites, variant)) BGSprite->sprite = *background;
      const auto& maps = circuit ? circuitMinimaps : coastMinimaps;
      if (minimap) {
        // Unlike the background, the minimap is not clamped to the nearest variant: out of range,
        // it keeps the sprite it has and the mismatch is logged.
        if (variant >= 0 && variant < static_cast<int>(maps.size())) {
          minimap->sprite = maps[variant];
        } else {
          Log::Error("No minimap for track variant {} of {}", variant, c.sceneName);
        }
      }
    }
    SetText(trackName, loc.Text(c.trackName) + "\n" + loc.Text("TrackName.Section") + " " + c.trackVariantString());
  }
  SetText(challengeDescription, loc.Text(c.DescriptionKey()));
  SetText(challengeName, loc.Text(c.challengeName));
  SetText(targetScore, c.FormattedTargetScore());

  if (bestScore) {
    const bool speed = c.type == ChallengeType::TOP_SPEED;
    // -1 means no score and also remains when there is no PlayerData. A float holds it exactly, so
    // the equality test below is reliable.
    float best = -1;
    if (PlayerData::instance) {
      const SelectedCarView car{garage->SelectedCarDefinition()};
      best = PlayerData::instance->GetChallengeScore(&c, &car);
    }
    SetText(bestScoreTitle, loc.Text(speed ? "Loading.BestSpeed" : "Loading.BestTime"));
    if (best == -1) {
      bestScore->text = speed ? "--- KMH" : "--:--.--";
    } else {
      bestScore->text = speed ? FormatNumber(best, "F1") + " KMH" : MathUtils::FloatToTimeString(best);
    }
  }

  if (challengeIcon) {
    const Sprite* icon = nullptr;
    switch (c.type) {
      case ChallengeType::RACE:
        icon = &versusSprite;
        break;
      case ChallengeType::TIME_ATTACK:
        icon = &timeAttackSprite;
        break;
      case ChallengeType::TOP_SPEED:
        icon = &speedTrapSprite;
        break;
      case ChallengeType::DELIVERY:
        icon = &transportSprite;
        break;
      // No sprite is chosen for a test drive, so the icon keeps the one it already has.
      case ChallengeType::TEST_DRIVE:
        break;
    }
    if (icon) challengeIcon->sprite = *icon;
    challengeIcon->SetNativeSize();
  }
}

void Loading::LoadScene(const std::string& sceneName) {
  Log::Info("Start loading Scene {}", sceneName);
  // EndLoading activates the scene named here. Further loads passed straight to RegisterOperation
  // leave the name untouched, while another LoadScene call replaces it.
  lastSceneLoaded_ = sceneName;
  RegisterOperation(SceneManager::LoadSceneAsync(sceneName, LoadSceneMode::Additive));
}

void Loading::RegisterOperation(const AsyncOperationPtr& operation) {
  if (!operation) return;  // refused by the scene manager (logged there)
  // A finished operation enters neither counter, so it changes neither the loaded sum nor the
  // divisor.
  if (operation->isDone()) {
    Log::Info("Loading operation already done.");
    return;
  }
  operations.push_back(operation);
  ++registeredOperations_;
  // The callback holds a Ref and tests it when the load completes, in case this component has gone
  // by then.
  Ref<Loading> self = this;
  operation->completed.Add([self](AsyncOperation* done) {
    if (self) self->OnOperationCompletion(done);
  });
}

void Loading::OnOperationCompletion(AsyncOperation* operation) {
  // Leaving the list and raising the count belong together: the load's partial progress is
  // replaced by a whole 1, so it is never counted twice.
  std::erase_if(operations, [&](const AsyncOperationPtr& running) { return running.get() == operation; });
  ++completedOperations_;
}

int Loading::Percentage() const {
  float loaded = static_cast<float>(completedOperations_);
  for (const auto& operation : operations) loaded += operation->progress();
  // With 3 loads expected, 2 registered, 1 complete and the other at 0.5, loaded is 1.5 and the
  // fraction 0.5. At 4 of 5 seconds the time fraction is 0.8, so the smaller value shows 50. The
  // final 1 prevents division by zero.
  const int divisor = std::max({expectedOperationsCount, registeredOperations_, 1});
  const float timeFraction = loadingMinLength > 0 ? timeInLoading / loadingMinLength : 1.0f;
  const float shown = std::min(timeFraction, loaded / static_cast<float>(divisor));
  // A hair over, so that a fraction such as 0.9 made of float steps reads 90, not 89.
  return std::clamp(static_cast<int>(std::floor(shown * 100.0f + 1e-3f)), 0, 100);
}

void Loading::Update() {
  timeInLoading += Time::deltaTime();
  // Counts consecutive frames without a running load; a newly registered one resets it, so a short
  // gap between two loads does not bring up the invitation.
  loadedFrameCount_ = operations.empty() ? loadedFrameCount_ + 1 : 0;
  SetText(progressLabel, std::to_string(Percentage()) + " %");

  // The activeSelf test makes this happen once. inEditor waives the minimum time but not the extra
  // frames.
  if (pressToStart && !pressToStart->activeSelf() && loadedFrameCount_ >= extraLoadingFrames &&
      (timeInLoading >= loadingMinLength || inEditor)) {
    if (progressLabel) progressLabel->gameObject()->SetActive(false);
    pressToStart->SetActive(true);
  }
  // A tap, a click, or on a desktop Enter or Space: whatever the player has to hand.
  const bool pressed = Input::GetMouseButtonUp(0) || Input::touchCount() > 0 || Input::GetKeyDown(KeyCode::Return) ||
                       Input::GetKeyDown(KeyCode::Space);
  if (pressToStart && pressToStart->activeSelf() && pressed) EndLoading();
}

void Loading::EndLoading() {
  // Unloading is asynchronous, so Update can still see presses after the first; without this guard
  // each would advance the race sequence another step.
  if (closing_) return;
  closing_ = true;
  if (!lastSceneLoaded_.empty()) {
    if (Scene* scene = SceneManager::GetSceneByName(lastSceneLoaded_)) SceneManager::SetActiveScene(scene);
  }
  SceneManager::UnloadSceneAsync("Loading");
  if (RaceSequenceManager::instance) RaceSequenceManager::instance->GoToNext();
}

}  // namespace game
