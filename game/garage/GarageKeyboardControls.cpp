/*
 * Turns key presses in the garage into car, challenge and start choices on the GameManager, and
 * keeps the selection line and key hint in step with them. Update first performs at most one key
 * action, then takes over the selected car's challenge list if it differs, then rewrites the texts
 * if what they show has changed; in that order a new car and its challenges appear together. The
 * selection itself lives in GameManager, so changes made elsewhere are picked up too. Starting an
 * open challenge sets launched_, which ends key handling, and hands the scene name to
 * StartLoadRace.
 */
#include "game/garage/GarageKeyboardControls.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/KeyBindings.h"
#include "engine/input/KeyCode.h"
#include "engine/localization/Localization.h"
#include "engine/log/Log.h"
#include "engine/ui/Text.h"
#include "game/core/CarDefinition.h"
#include "game/core/ChallengeDefinition.h"
#include "game/core/PlayerData.h"
#include "game/devoptions/DebugOptions.h"
#include "game/frontend/FaderManager.h"
#include "game/garage/CarCusto.h"
#include "game/garage/GameManager.h"
#include "game/garage/GarageUI.h"

#include <fmt/format.h>

namespace game {

using engine::KeyCode;
using engine::Localize;

namespace {

using Action = GarageKeyboardControls::GarageAction;
using KeyBinding = engine::KeyBinding<Action>;

// Arrows for one hand, WASD for the other; Enter or the space bar to go.
constexpr KeyBinding kBindings[] = {
    {KeyCode::LeftArrow, Action::PreviousCar},     {KeyCode::A, Action::PreviousCar},
    {KeyCode::RightArrow, Action::NextCar},        {KeyCode::D, Action::NextCar},
    {KeyCode::UpArrow, Action::PreviousChallenge}, {KeyCode::W, Action::PreviousChallenge},
    {KeyCode::DownArrow, Action::NextChallenge},   {KeyCode::S, Action::NextChallenge},
    {KeyCode::Return, Action::Start},              {KeyCode::Space, Action::Start},
};

constexpr const char* kHintKey = "GarageKeys.Hint";
constexpr const char* kSeparator = "  |  ";

// TEST_DRIVE shares the final return with values outside the enum. With no default label, a
// compiler can warn when a new type has no case.
const char* TypeKey(ChallengeType type) {
  switch (type) {
    case ChallengeType::RACE: return "GarageKeys.Type.Race";
    case ChallengeType::TIME_ATTACK: return "GarageKeys.Type.TimeAttack";
    case ChallengeType::TOP_SPEED: return "GarageKeys.Type.TopSpeed";
    case ChallengeType::DELIVERY: return "GarageKeys.Type.Delivery";
    case ChallengeType::TEST_DRIVE: break;
  }
  return "GarageKeys.Type.TestDrive";
}

// The challenges the garage offers for a car: none for a locked preview or the bonus placeholder.
const std::vector<const ChallengeDefinition*>& ChallengesOf(const CarCusto* car) {
  // Static, because the function returns a reference and the empty list has to outlive the call.
  static const std::vector<const ChallengeDefinition*> kNone;
  if (!car || !car->playable || !car->carDefRef) return kNone;
  return car->carDefRef->challenges;
}

}  // namespace

bool GarageKeyboardControls::ChallengeOpen(const std::vector<const ChallengeDefinition*>& challenges, int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(challenges.size()) || !challenges[index]) return false;
  // Indices 0 and 3 each open a run of their own; the others need the one before completed, so 2
  // waits for 1 and 4 waits for 3. Missing player data keeps those closed.
  if (index == 0 || index == 3 || DebugOptions::Current().allChallengesUnlocked) return true;
  const ChallengeDefinition* before = challenges[index - 1];
  return before && PlayerData::instance && PlayerData::instance->IsChallengeCompleted(*before);
}

std::string GarageKeyboardControls::SelectionLine(const GameManager& manager) {
  const CarCusto* car = manager.SelectedCar();
  if (!car) return Localize("GarageKeys.ChooseCar");
  // PlaceBonusPlaceholder sets no carDefRef; a car without one is shown under the hidden name.
  const std::string carName = car->carDefRef ? car->carDefRef->carNameText : Localize("Nova_Hidden");
  const ChallengeDefinition* challenge = manager.SelectedChallenge();
  if (!challenge) {
    return carName + kSeparator +
           Localize(manager.validChallenges.empty() ? "GarageKeys.NoChallenge" : "GarageUI.Challenge.ChooseChallenge");
  }
  // The index is shown counting from 1: index 1 of 5 challenges reads (2/5).
  std::string line = fmt::format("{}{}{} - {} - {}  ({}/{})", carName, kSeparator, Localize(challenge->challengeName),
                                 Localize(TypeKey(challenge->type)), Localize(challenge->trackName),
                                 manager.challengeSelectedIndex + 1, manager.validChallenges.size());
  if (!ChallengeOpen(manager.validChallenges, manager.challengeSelectedIndex)) {
    line += "  " + Localize("GarageKeys.Locked");
  }
  return line;
}

bool GarageKeyboardControls::Listening() {
  const engine::Scene* active = engine::SceneManager::GetActiveScene();
  if (!active || active->name() != GameManager::kGarageSceneName) return false;
  return !(FaderManager::instance && FaderManager::instance->IsFading());
}

void GarageKeyboardControls::Update() {
  GameManager* manager = GameManager::instance;
  if (!manager) return;
  // The help and settings screens take the arrows and Enter for their own rows while they are up.
  const bool screenOver = GarageUI::Current() && GarageUI::Current()->HelpOrSettingsShown();
  if (!launched_ && !screenOver && Listening()) {
    if (const std::optional<Action> action = engine::ActionPressed(std::span<const KeyBinding>(kBindings)))
      Perform(*manager, *action);
  }
  // Runs even while the keys are ignored, so a car chosen by other means still brings its own
  // challenges and text.
  FollowSelectedCar(*manager);
  RefreshLine(*manager);
}

void GarageKeyboardControls::Perform(GameManager& manager, GarageAction action) {
  const int32_t count = static_cast<int32_t>(manager.validChallenges.size());
  switch (action) {
    case Action::PreviousCar: manager.SwitchToPreviousCar(); return;
    case Action::NextCar: manager.SwitchToNextCar(); return;
    // As the challenge list's moves: wrapping at both ends, -1 for an empty list.
    case Action::PreviousChallenge:
      // With 3 challenges, 0 goes to 2; with none, count - 1 gives the -1.
      manager.challengeSelectedIndex = manager.challengeSelectedIndex <= 0 ? count - 1 : manager.challengeSelectedIndex - 1;
      return;
    case Action::NextChallenge:
      // With 3 challenges, 2 goes to 0, and an unset -1 also goes to 0.
      manager.challengeSelectedIndex = manager.challengeSelectedIndex + 1 >= count ? (count > 0 ? 0 : -1)
                                                                                   : manager.challengeSelectedIndex + 1;
      return;
    case Action::Start: break;
  }
  const ChallengeDefinition* challenge = manager.SelectedChallenge();
  if (!challenge) return;
  // A locked challenge leaves launched_ false, so the keys keep working after the message.
  if (!ChallengeOpen(manager.validChallenges, manager.challengeSelectedIndex)) {
    engine::Log::Info("Garage: challenge {} is locked", challenge->name);
    if (GarageUI* ui = GarageUI::Current()) ui->ShowChallengeLocked();
    return;
  }
  engine::Log::Info("Garage: starting challenge {} ({})", challenge->name, challenge->sceneName);
  // Stops a second Enter from launching again while the fade and load are under way.
  launched_ = true;
  manager.StartLoadRace(challenge->sceneName);
}

void GarageKeyboardControls::FollowSelectedCar(GameManager& manager) {
  // Asked every frame: compared in place, copied only when the selection brought another list.
  const std::vector<const ChallengeDefinition*>& challenges = ChallengesOf(manager.SelectedCar());
  // Compares the challenge pointers in order. Two cars with equal lists keep the chosen challenge;
  // a different list starts again at its first entry.
  if (challenges == manager.validChallenges) return;
  manager.validChallenges = challenges;
  manager.challengeSelectedIndex = manager.validChallenges.empty() ? -1 : 0;
}

void GarageKeyboardControls::RefreshLine(const GameManager& manager) {
  const std::string& language = engine::Localization::Instance().CurrentLanguageCode();
  const bool languageChanged = language != shownLanguage_;
  if (hintText && languageChanged) hintText->text = Localize(kHintKey);
  // Building the line takes several text lookups, so it is skipped while language, car and
  // challenge are those last shown. The hint above depends on the language alone.
  if (!languageChanged && manager.SelectedCar() == shownCar_ && manager.challengeSelectedIndex == shownChallenge_) return;
  shownLanguage_ = language;
  shownCar_ = manager.SelectedCar();
  shownChallenge_ = manager.challengeSelectedIndex;
  if (selectionText) selectionText->text = SelectionLine(manager);
}

}  // namespace game
