/*
 * Keeps a slider's value inside its range and reports changes. The setters and the pointer all end
 * in Change, the one place that assigns value_, so clamping, rounding and notification follow a
 * single path.
 */
#include "engine/ui/Slider.h"

#include "engine/core/Object.h"
#include "engine/log/Log.h"
#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Slider::SetRange(float min, float max) {
  if (!Mathf::IsFinite(min) || !Mathf::IsFinite(max) || min > max) {
    Log::Error("UI: slider {} cannot take the range {} .. {}", gameObject()->name(), min, max);
    return;
  }
  min_ = min;
  max_ = max;
  // Fits the old value to the new range: 0.8 in a range of 0 .. 0.5 becomes 0.5, and listeners
  // hear of it.
  Change(value_, true);
}

void Slider::SetWholeNumbers(bool whole) {
  wholeNumbers_ = whole;
  Change(value_, true);
}

void Slider::SetValue(float value) { Change(value, true); }

void Slider::SetValueWithoutNotify(float value) { Change(value, false); }

void Slider::Change(float value, bool notify) {
  if (!Mathf::IsFinite(value)) {
    Log::Error("UI: slider {} cannot take the value {}", gameObject()->name(), value);
    return;
  }
  value = Mathf::Clamp(value, min_, max_);
  if (wholeNumbers_) value = Mathf::Round(value);
  // Stopping on an equal value also ends the round when a listener sets the same value again.
  if (value == value_) return;
  value_ = value;
  if (notify) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const { return Mathf::InverseLerp(min_, max_, value_); }

void Slider::SetNormalizedValue(float t) { SetValue(Mathf::Lerp(min_, max_, t)); }

void Slider::SetFromPointer(Vector2 screenPoint) {
  const RectTransform* frame = gameObject()->GetComponent<RectTransform>();
  Vector2 local;
  if (!frame || !frame->ScreenPointToLocal(screenPoint, local)) return;
  const Rect r = frame->rect();
  if (r.width <= 0.0f) return;
  // With xMin -50 and width 200, a local x of 0 gives 0.25. Points past either end finish at the
  // limit.
  SetNormalizedValue((local.x - r.xMin()) / r.width);
}

void Slider::OnPointerDown(Vector2 screenPoint) {
  Selectable::OnPointerDown(screenPoint);
  SetFromPointer(screenPoint);
}

void Slider::OnDrag(Vector2 screenPoint) { SetFromPointer(screenPoint); }

}  // namespace engine
