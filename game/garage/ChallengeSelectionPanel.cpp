/*
 * Fills the challenge entries for the selected car, moves the camera to the panel's viewpoint
 * while it is shown, and keeps the selection frame and the opening button in step with the garage.
 * SetChallenges writes the title and hands each definition to SetChallenge, which sets that
 * entry's texts, pictures and lock state once. The selection is polled instead: both Update
 * methods read GameManager::instance every frame. OnEnable and OnDisable form a pair, the first
 * taking the camera from the orbit controller and the second giving it back.
 */
#include "game/garage/ChallengeSelectionPanel.h"

#include "engine/camera/Camera.h"
#include "engine/camera/OrbitCameraController.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/localization/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/CarDefinition.h"
#include "game/core/ChallengeDefinition.h"
#include "game/core/ChallengeType.h"
#include "game/core/PlayerData.h"
#include "game/garage/CameraMove.h"
#include "game/garage/CarCusto.h"
#include "game/garage/GameManager.h"
#include "game/garage/GarageKeyboardControls.h"

namespace game {
using namespace engine;

namespace {
constexpr float kCameraMoveTime = 0.6f;
constexpr float kLookDistance = 10.0f;  // the point the camera turns to, ahead of the authored frame
const Color kWhite{1, 1, 1, 1};
const Color kGrey{0.5f, 0.5f, 0.5f, 1};

CarCusto* SelectedCar() { return GameManager::instance ? GameManager::instance->SelectedCar() : nullptr; }

// Null for an index outside the list, which lets the caller keep the picture already shown.
const Sprite* PictureAt(const std::vector<Sprite>& pictures, int index) {
  return index >= 0 && index < static_cast<int>(pictures.size()) ? &pictures[index] : nullptr;
}
}  // namespace

// An index of -1, nothing selected, steps to 0; with six challenges, 5 wraps to 0.
int32_t NextChallengeIndex(int32_t index, int32_t count) {
  if (count <= 0) return -1;
  return index + 1 >= count ? 0 : index + 1;
}

// With six challenges, 0 wraps to 5, and so does -1, so stepping back from no selection lands on
// the last entry.
int32_t PreviousChallengeIndex(int32_t index, int32_t count) { return index - 1 < 0 ? count - 1 : index - 1; }

void ChallengeSelectionPanel::SetChallenges(const std::vector<const ChallengeDefinition*>& challenges) {
  CarCusto* car = SelectedCar();
  if (carName && car && car->carDefRef) {
    // A grouped car is titled with its whole group: A with B and C in carGroup reads "A & B & C"
    // before the localized prompt.
    std::string title = car->carDefRef->carNameText;
    for (const CarDefinition* other : car->carDefRef->carGroup)
      if (other) title += " & " + other->carNameText;
    carName->text = title + " " + Localize("GarageUI.Challenge.ChooseChallenge");
  }
  for (std::size_t i = 0; i < challenges.size() && i < challengeButtons.size(); ++i)
    SetChallenge(static_cast<int>(i), challenges[i]);
}

void ChallengeSelectionPanel::SetChallenge(int i, const ChallengeDefinition* def) {
  if (i < 0 || i >= static_cast<int>(challengeButtons.size()) || !challengeButtons[i] || !def) return;
  ChallengeButton& entry = *challengeButtons[i];
  PlayerData* data = PlayerData::instance;
  entry.challDef = def;
  if (entry.challName) entry.challName->text = Localize(def->challengeName);
  // Without player data nothing counts as completed, so the entry shows its target score rather
  // than a best score.
  const bool completed = data && data->IsChallengeCompleted(*def);
  if (entry.stamp) entry.stamp->SetActive(completed);
  if (entry.objectiveTitle) {
    entry.objectiveTitle->text = Localize(completed ? "ChallengeSelection.Best" : "ChallengeSelection.Objective");
    if (entry.objective) {
      entry.objective->text = completed && data ? data->GetFormattedChallengeScore(def, SelectedCar()) : def->FormattedTargetScore();
    }
  }
  if (entry.icon) {
    const Sprite* icon = nullptr;
    switch (def->type) {
      case ChallengeType::RACE: icon = &versusSprite; break;
      case ChallengeType::TIME_ATTACK: icon = &timeAttackSprite; break;
      case ChallengeType::TOP_SPEED: icon = &speedTrapSprite; break;
      case ChallengeType::DELIVERY: icon = &transportSprite; break;
      // No icon is assigned for this type, so the image keeps the sprite it has.
      case ChallengeType::TEST_DRIVE: break;
    }
    if (icon) {
      entry.icon->sprite = *icon;
      entry.icon->SetNativeSize();
    }
  }
  const std::vector<const ChallengeDefinition*> list =
      GameManager::instance ? GameManager::instance->validChallenges : std::vector<const ChallengeDefinition*>{};
  // ChallengeOpen takes a list and a place in it, so it is asked only when validChallenges holds
  // this very definition at i. Otherwise, for instance when there is no manager, just entries 0
  // and 3 count as open.
  const bool open = i < static_cast<int>(list.size()) && list[i] == def ? GarageKeyboardControls::ChallengeOpen(list, i)
                                                                       : (i == 0 || i == 3);
  // The scene name picks the picture set: one containing "Coast" uses the coast lists, any other
  // the circuit lists. The track variant is then the index within the list.
  const bool coast = def->sceneName.find("Coast") != std::string::npos;
  const std::vector<Sprite>& backgrounds = coast ? (open ? coastBg : coastBgLocked) : (open ? circuitBg : circuitBgLocked);
  if (entry.trackImage) {
    if (const Sprite* picture = PictureAt(backgrounds, def->trackVariant())) entry.trackImage->sprite = *picture;
  }
  if (entry.button) entry.button->interactable = open;
  // Sizes left at their default 0 keep the entry's own scale; applied, they would shrink it to
  // nothing.
  if (unlockedSize > 0 && lockedSize > 0) {
    const float scale = open ? unlockedSize : lockedSize;
    entry.transform()->SetLocalScale(Vector3(scale, scale, scale));
  }
  if (entry.trackName) {
    entry.trackName->text = Localize(def->trackName) + "\n" + Localize("TrackName.Section") + " " + def->trackVariantString();
  }
}

void ChallengeSelectionPanel::OnEnable() {
  if (!cameraPosition) return;
  Camera* camera = Camera::main();
  GameManager* manager = GameManager::instance;
  if (!camera || !manager || !manager->cameraTweens) return;
  auto* orbit = camera->GetComponent<OrbitCameraController>();
  Transform* moved = orbit ? orbit->moved() : camera->transform();
  CameraMove move;
  move.moved = moved;
  const Vector3 at = cameraPosition->position();
  // The turn and the flight run together for 0.6 seconds. The camera aims at a fixed point 10
  // units along cameraPosition's forward axis, so on arrival it faces the same way: at (0, 0, 0)
  // with forward (0, 0, 1) it looks at (0, 0, 10).
  move.Append(LookAt(at + cameraPosition->forward() * kLookDistance, kCameraMoveTime, CameraEase::InOutCubic))
      .Join(MoveTo(at, kCameraMoveTime, CameraEase::InOutCubic));
  // Earlier moves of this transform are completed first; placed after Play, this call would finish
  // the new move at once.
  manager->cameraTweens->CompleteAll(moved);
  manager->cameraTweens->Play(std::move(move));
  if (orbit) {
    orbit->target = nullptr;
    orbit->SetEnabled(false);
  }
}

// Does nothing without cameraPosition, matching OnEnable: a panel that never took the camera must
// not retarget it.
void ChallengeSelectionPanel::OnDisable() {
  if (!cameraPosition) return;
  GameManager* manager = GameManager::instance;
  if (!manager) return;
  manager->SetCameraTarget();
  Camera* camera = Camera::main();
  if (auto* orbit = camera ? camera->GetComponent<OrbitCameraController>() : nullptr) orbit->SetEnabled(true);
}

void ChallengeSelectionPanel::Update() {
  if (!selectionFrame) return;
  const int32_t index = GameManager::instance ? GameManager::instance->challengeSelectedIndex : -1;
  const bool shown = index >= 0 && index < static_cast<int32_t>(challengeButtons.size()) && challengeButtons[index];
  selectionFrame->gameObject()->SetActive(shown);
  if (!shown) return;
  RectTransform* frame = selectionFrame->rectTransform();
  const RectTransform* entry = challengeButtons[index]->GetComponent<RectTransform>();
  if (frame && entry) frame->anchoredPosition = entry->anchoredPosition;
}

void ChallengeSelectButton::Awake() {
  button_ = GetComponent<Button>();
  // The picture on the face (the face keeps its own colour, so the label stays readable on it).
  for (Image* image : gameObject()->GetComponentsInChildren<Image>(true)) {
    if (image->gameObject() != gameObject()) {
      image_ = image;
      break;
    }
  }
}

void ChallengeSelectButton::Update() {
  GameManager* manager = GameManager::instance;
  CarCusto* car = manager ? manager->SelectedCar() : nullptr;
  // A negative index means no car is chosen, and the hint replaces the label. An index with no car
  // behind it passes this test and ends up greyed through playable.
  if (!manager || manager->carSelectedIndex < 0) {
    if (challengeText) challengeText->gameObject()->SetActive(false);
    if (carSelectText) carSelectText->gameObject()->SetActive(true);
    if (button_) button_->SetEnabled(false);
    if (image_) image_->SetEnabled(false);
    return;
  }
  if (challengeText) challengeText->gameObject()->SetActive(true);
  if (carSelectText) carSelectText->gameObject()->SetActive(false);
  const bool playable = car && car->playable;
  if (button_) {
    button_->SetEnabled(playable);
    button_->interactable = playable;
  }
  if (image_) {
    image_->SetEnabled(true);
    image_->color = playable ? kWhite : kGrey;
  }
  if (challengeText) challengeText->color = playable ? kWhite : kGrey;
}

}  // namespace game
