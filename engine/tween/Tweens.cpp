/*
 * Builds tweens as pairs of closures: one reads the start value when the tween begins, the other
 * writes the value for an eased fraction. The component tweens go through Make, which checks the
 * target, fills a ValueTweenState, hands it to the engine's TweenSystem and returns a handle to
 * the same state. To does the same for a getter and setter without a target. The functions at the
 * end forward by target to the system and report zero or false when no engine runs.
 */
#include "engine/tween/Tweens.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/math/Mathf.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <memory>

namespace engine {

namespace {

// A value tween of a tracked component: `read` gives the start value when the tween starts, `write`
// puts the value at an eased fraction. Both see the component only while it lives.
template <typename T, typename Value, typename Read, typename Write>
Tween Make(T* target, const char* what, float duration, Read read, Write write) {
  // Both refusals come before any state is made, so a failed call returns an empty handle and
  // leaves nothing in the system.
  if (!target) {
    Log::Error("Tween: {} of nothing refused", what);
    return {};
  }
  TweenSystem* system = TweenSystem::Current();
  if (!system) {
    Log::Error("Tween: {} refused, no engine runs", what);
    return {};
  }
  auto state = std::make_shared<ValueTweenState>();
  // Zero, negative and NaN durations all become 0, because the comparison is false for each of
  // them.
  state->duration = duration > 0.0f ? duration : 0.0f;
  // The key is the address of the Trackable base, the same one a component pointer converts to
  // when given to Complete or Kill, so the two compare equal.
  state->target = TweenTarget(static_cast<const Trackable*>(target));
  auto ref = std::make_shared<Ref<T>>(target);
  // Shared by the two closures below: begin stores the start value here and apply reads it. Until
  // begin has run it holds only a value-initialised Value, so begin must come first.
  auto from = std::make_shared<Value>();
  state->begin = [ref, from, read] {
    if (T* t = ref->get()) *from = read(*t);
  };
  state->apply = [ref, from, write](float eased) {
    // Writes nothing once the reference no longer yields the component.
    if (T* t = ref->get()) write(*t, *from, eased);
  };
  system->Add(state);
  return Tween(state);
}

}  // namespace

namespace Tweens {

Tween Move(Transform* transform, Vector3 to, float duration) {
  // The interpolation is unclamped, so a fraction beyond 1 carries on past the goal: from x = 2 to
  // x = 10, a fraction of 0.25 gives 4 and 1.1 gives 10.8.
  return Make<Transform, Vector3>(
      transform, "Move", duration, [](Transform& t) { return t.position(); },
      [to](Transform& t, const Vector3& from, float e) { t.SetPosition(Vector3::LerpUnclamped(from, to, e)); });
}

Tween MoveLocal(Transform* transform, Vector3 to, float duration) {
  return Make<Transform, Vector3>(
      transform, "MoveLocal", duration, [](Transform& t) { return t.localPosition(); },
      [to](Transform& t, const Vector3& from, float e) { t.SetLocalPosition(Vector3::LerpUnclamped(from, to, e)); });
}

Tween Rotate(Transform* transform, Quaternion to, float duration) {
  return Make<Transform, Quaternion>(
      transform, "Rotate", duration, [](Transform& t) { return t.rotation(); },
      [to](Transform& t, const Quaternion& from, float e) { t.SetRotation(Quaternion::SlerpUnclamped(from, to, e)); });
}

Tween Rotate(Transform* transform, Vector3 eulerDegrees, float duration) {
  // The angles become one orientation before the tween is made, so whole turns are lost: 370
  // degrees about an axis ends where 10 degrees does.
  return Rotate(transform, Quaternion::Euler(eulerDegrees), duration);
}

Tween RotateLocal(Transform* transform, Quaternion to, float duration) {
  return Make<Transform, Quaternion>(
      transform, "RotateLocal", duration, [](Transform& t) { return t.localRotation(); },
      [to](Transform& t, const Quaternion& from, float e) {
        t.SetLocalRotation(Quaternion::SlerpUnclamped(from, to, e));
      });
}

Tween RotateLocal(Transform* transform, Vector3 eulerDegrees, float duration) {
  return RotateLocal(transform, Quaternion::Euler(eulerDegrees), duration);
}

// Both ends of the turn are worked out when the tween begins, so the direction is taken from where
// the transform is after any delay. Later movement of the transform does not change the goal
// rotation.
Tween LookAt(Transform* transform, Vector3 point, float duration, Vector3 worldUp) {
  struct Turn {
    Quaternion from;
    Quaternion to;
  };
  return Make<Transform, Turn>(
      transform, "LookAt", duration,
      [point, worldUp](Transform& t) {
        const Vector3 direction = point - t.position();
        // The limit is on the squared length, so a point within about 0.00001 units of the
        // transform counts as the same place. Looking along so short a vector would give no usable
        // direction.
        const Quaternion from = t.rotation();
        // Nowhere to look (the point is where the transform is): stay as it is.
        const Quaternion to = direction.sqrMagnitude() > 1e-10f ? Quaternion::LookRotation(direction, worldUp) : from;
        return Turn{from, to};
      },
      [](Transform& t, const Turn& turn, float e) { t.SetRotation(Quaternion::SlerpUnclamped(turn.from, turn.to, e)); });
}

Tween ScaleLocal(Transform* transform, Vector3 to, float duration) {
  return Make<Transform, Vector3>(
      transform, "ScaleLocal", duration, [](Transform& t) { return t.localScale(); },
      [to](Transform& t, const Vector3& from, float e) { t.SetLocalScale(Vector3::LerpUnclamped(from, to, e)); });
}

Tween MoveAnchored(RectTransform* rect, Vector2 to, float duration) {
  return Make<RectTransform, Vector2>(
      rect, "MoveAnchored", duration, [](RectTransform& r) { return r.anchoredPosition; },
      [to](RectTransform& r, const Vector2& from, float e) { r.anchoredPosition = Vector2::LerpUnclamped(from, to, e); });
}

// Writes only the alpha channel, so the red, green and blue of the graphic can be changed by other
// code while it fades.
Tween Fade(Graphic* graphic, float alpha, float duration) {
  return Make<Graphic, float>(
      graphic, "Fade", duration, [](Graphic& g) { return g.color.a; },
      [alpha](Graphic& g, const float& from, float e) { g.color.a = Mathf::LerpUnclamped(from, alpha, e); });
}

// The field receives the unclamped value; CanvasGroup::EffectiveAlpha limits it to 0..1 when it
// combines the groups.
Tween Fade(CanvasGroup* group, float alpha, float duration) {
  return Make<CanvasGroup, float>(
      group, "Fade", duration, [](CanvasGroup& g) { return g.alpha; },
      [alpha](CanvasGroup& g, const float& from, float e) { g.alpha = Mathf::LerpUnclamped(from, alpha, e); });
}

Tween Fade(AudioSource* source, float volume, float duration) {
  return Make<AudioSource, float>(
      source, "Fade", duration, [](AudioSource& s) { return s.volume; },
      [volume](AudioSource& s, const float& from, float e) { s.volume = Mathf::LerpUnclamped(from, volume, e); });
}

// Assigns the whole colour, alpha included. When a Fade runs on the same graphic, both write
// alpha, and the one updated later in the frame decides it.
Tween ColorTo(Graphic* graphic, Color to, float duration) {
  return Make<Graphic, Color>(
      graphic, "ColorTo", duration, [](Graphic& g) { return g.color; },
      [to](Graphic& g, const Color& from, float e) { g.color = from + (to - from) * e; });
}

// The state gets no target here, so the system cannot tell when something captured by get or set
// is gone. Whatever they refer to must last until the tween ends, or a tracked target must be
// given with SetTarget.
Tween To(std::function<float()> get, std::function<void(float)> set, float to, float duration) {
  if (!get || !set) {
    Log::Error("Tween: To needs a getter and a setter");
    return {};
  }
  TweenSystem* system = TweenSystem::Current();
  if (!system) {
    Log::Error("Tween: To refused, no engine runs");
    return {};
  }
  auto state = std::make_shared<ValueTweenState>();
  state->duration = duration > 0.0f ? duration : 0.0f;
  auto from = std::make_shared<float>(0.0f);
  state->begin = [from, get] { *from = get(); };
  state->apply = [from, set, to](float e) { set(Mathf::LerpUnclamped(*from, to, e)); };
  system->Add(state);
  return Tween(state);
}

// The empty sequence is registered at once, before the caller has put anything in it, and like
// other tweens it first moves in a later frame.
Sequence NewSequence() {
  TweenSystem* system = TweenSystem::Current();
  if (!system) {
    Log::Error("Tween: sequence refused, no engine runs");
    return {};
  }
  auto state = std::make_shared<SequenceState>();
  system->Add(state);
  return Sequence(state);
}

// Current installs the system on first use, so even a call that finds nothing to act on can add it
// to the engine's loop.
int Complete(const TweenTarget& target) {
  TweenSystem* system = TweenSystem::Current();
  return system ? system->Complete(target) : 0;
}

int Kill(const TweenTarget& target, bool complete) {
  TweenSystem* system = TweenSystem::Current();
  return system ? system->Kill(target, complete) : 0;
}

bool IsTweening(const TweenTarget& target) {
  TweenSystem* system = TweenSystem::Current();
  return system && system->IsTweening(target);
}

int KillAll() {
  TweenSystem* system = TweenSystem::Current();
  return system ? system->KillAll() : 0;
}

}  // namespace Tweens

}  // namespace engine
