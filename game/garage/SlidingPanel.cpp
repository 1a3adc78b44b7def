/*
 * Moves a panel between two positions by a timer. Opening and closing only reset the timer and set
 * the state; Update does the sliding and settles the state at the end.
 */
#include "game/garage/SlidingPanel.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"
#include "game/frontend/AudioManager.h"
#include "game/garage/GameManager.h"

namespace game {
using namespace engine;

void SlidingPanel::Start() {
  timer = 0;
  // The arrow's rotation at start is taken as its closed pose, so it must be read before Place
  // turns the arrow.
  if (arrow) closedArrowRotation_ = arrow->localEulerAngles();
  currentState_ = SlidingPanelState::CLOSED;
  ShowClosedOnly();
  Place(0);
}

void SlidingPanel::OpenPanel() {
  timer = 0;
  currentState_ = SlidingPanelState::OPENING;
  // Reads currentState_, so it has to follow the state change.
  ShowClosedOnly();
  if (playCarSound) AudioManager::PlayCarStart();
}

void SlidingPanel::ClosePanel() {
  timer = 0;
  currentState_ = SlidingPanelState::CLOSING;
  ShowClosedOnly();
}

// Does nothing while the panel is moving.
void SlidingPanel::TogglePanel() {
  if (currentState_ == SlidingPanelState::OPEN) {
    ClosePanel();
  } else if (currentState_ == SlidingPanelState::CLOSED) {
    OpenPanel();
  }
}

void SlidingPanel::ShowClosedOnly() {
  for (const Ref<Object>& object : toDisplayWhenClosed)
    if (object) object->SetActive(currentState_ == SlidingPanelState::CLOSED);
}

void SlidingPanel::Place(float openness) {
  if (rTransform) {
    rTransform->anchoredPosition = Vector2(Mathf::Lerp(closedXpos, openXpos, openness), Mathf::Lerp(closedYpos, openYpos, openness));
  }
  if (arrow) {
    const float z = closedArrowRotation_.z;
    arrow->SetLocalEulerAngles(Vector3(0, 0, Mathf::Lerp(z, z + 180.0f, openness)));
  }
}

void SlidingPanel::Update() {
  if (GameManager::instance && GameManager::instance->carSelectedIndex == -1) {
    if (Transform* parent = transform()->parent()) parent->gameObject()->SetActive(false);
  }
  const bool opening = currentState_ == SlidingPanelState::OPENING;
  if (!opening && currentState_ != SlidingPanelState::CLOSING) return;
  // The end is settled one Update after the time runs out: with openTime 0.3 and frames of 0.2,
  // the timer reads 0.2, then 0.4, and the third Update places the panel exactly and changes the
  // state.
  if (timer > openTime) {
    Place(opening ? 1.0f : 0.0f);
    currentState_ = opening ? SlidingPanelState::OPEN : SlidingPanelState::CLOSED;
    ShowClosedOnly();
    return;
  }
  timer += Time::deltaTime();
  const float a = openTime > 0 ? timer / openTime : 1.0f;
  // Closing runs the same path backwards: a quarter of the way through, openness is 0.75.
  Place(opening ? a : 1.0f - a);
}

}  // namespace game
