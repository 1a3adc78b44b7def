/*
 * Translates a CameraMove into one tween sequence on its transform, adding the steps in order.
 * Completing and querying go by the transform, so they need no record of the sequences played.
 */
#include "game/garage/EngineCameraTweens.h"

#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

namespace game {
using namespace engine;

namespace {
Ease ToEase(CameraEase ease) {
  switch (ease) {
    case CameraEase::Linear:
      return Ease::Linear;
    case CameraEase::InCubic:
      return Ease::InCubic;
    case CameraEase::InOutCubic:
      return Ease::InOutCubic;
  }
  return Ease::Linear;
}
}  // namespace

void EngineCameraTweens::Play(CameraMove move) {
  Transform* moved = move.moved.get();
  // Without a transform the move is dropped, and its onComplete is not called.
  if (!moved) return;
  Sequence sequence = Tweens::NewSequence();
  for (const CameraMoveStep& step : move.steps) {
    Tween tween = step.kind == CameraMoveStep::Kind::MoveTo ? Tweens::Move(moved, step.point, step.duration)
                                                            : Tweens::LookAt(moved, step.point, step.duration);
    tween.SetEase(ToEase(step.ease));
    // A joined step runs alongside the one before it: two 0.6-second steps take 0.6 seconds
    // joined, 1.2 appended.
    if (step.joined) {
      sequence.Join(tween);
    } else {
      sequence.Append(tween);
    }
  }
  if (move.onComplete) sequence.OnComplete(std::move(move.onComplete));
}

void EngineCameraTweens::CompleteAll(Transform* moved) {
  if (moved) Tweens::Complete(moved);
}

bool EngineCameraTweens::IsTweening(Transform* moved) const { return moved && Tweens::IsTweening(moved); }

}  // namespace game
