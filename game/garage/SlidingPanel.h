#pragma once
// A drawer that slides between a closed and an open place in a set time, turning its arrow by half a
// turn on the way, with objects shown only while it is closed. Drawers move CLOSED -> OPENING -> OPEN
// -> CLOSING -> CLOSED; a close asked while opening slides closed from the open end.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

#include <vector>

namespace engine {
class Object;
class RectTransform;
class Transform;
}  // namespace engine

namespace game {

enum class SlidingPanelState { OPEN = 0, CLOSED = 1, OPENING = 2, CLOSING = 3 };

class SlidingPanel : public engine::Component {
 public:
  engine::Ref<engine::RectTransform> rTransform;
  float openXpos = 0, openYpos = 0, closedXpos = 0, closedYpos = 0;
  float openTime = 0.3f;
  engine::Ref<engine::Transform> arrow;  // optional
  bool playCarSound = false;
  std::vector<engine::Ref<engine::Object>> toDisplayWhenClosed;

  SlidingPanelState currentState() const { return currentState_; }

  void OpenPanel();
  void ClosePanel();
  void TogglePanel();

  void Start() override;
  void Update() override;

 protected:
  float timer = 0;

 private:
  void ShowClosedOnly();
  void Place(float openness);

  SlidingPanelState currentState_ = SlidingPanelState::CLOSED;
  engine::Vector3 closedArrowRotation_;
};

}  // namespace game
