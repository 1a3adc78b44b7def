#pragma once
// A value between a minimum and a maximum, set by code or by the pointer along the slider's width
// (left is the minimum). onValueChanged runs with the new value whenever it changes.
#include "engine/core/CallbackList.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Slider : public Selectable {
 public:
  CallbackList<float> onValueChanged;

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  // Refused (logged) when min > max or either is not a number; the value is clamped into the new range.
  void SetRange(float min, float max);
  bool wholeNumbers() const { return wholeNumbers_; }
  void SetWholeNumbers(bool whole);

  float value() const { return value_; }
  // Clamped into the range (and rounded for whole numbers); a value that is not a number is refused
  // (logged).
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  void OnPointerDown(Vector2 screenPoint) override;
  void OnDrag(Vector2 screenPoint) override;

 private:
  void Change(float value, bool notify);
  void SetFromPointer(Vector2 screenPoint);

  float min_ = 0.0f;
  float max_ = 1.0f;
  bool wholeNumbers_ = false;
  float value_ = 0.0f;
};

}  // namespace engine
