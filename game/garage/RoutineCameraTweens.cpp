/*
 * Plays each camera move through a Running record shared by the running_ list and the routine that
 * drives it. Play advances the move once at time 0, then Run advances it every frame until it is
 * done. CompleteAll can end it early from outside, so the done flag is what tells the routine to
 * stop and keeps the completion call to one.
 */
#include "game/garage/RoutineCameraTweens.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"

#include <algorithm>

namespace game {
using namespace engine;

namespace {
Quaternion Looking(const Vector3& from, const Vector3& at, const Quaternion& otherwise) {
  const Vector3 direction = at - from;
  // Two points this close give no usable direction, so the caller's fallback rotation is kept.
  if (direction.sqrMagnitude() < 1e-10f) return otherwise;
  return Quaternion::LookRotation(direction.normalized(), Vector3::up);
}
}  // namespace

void RoutineCameraTweens::Play(CameraMove move) {
  auto running = std::make_shared<Running>();
  // Everything that reads the move must come before it is moved into the record below.
  running->starts = move.StartTimes();
  running->begun.assign(move.steps.size(), false);
  running->ended.assign(move.steps.size(), false);
  running->fromPosition.resize(move.steps.size());
  running->fromRotation.resize(move.steps.size());
  running->move = std::move(move);
  running_.push_back(running);
  Advance(*running, 0);
  if (!running->done) StartRoutine(Run(running));
}

Routine RoutineCameraTweens::Run(std::shared_ptr<Running> running) {
  while (!running->done) {
    co_await NextFrame();
    // CompleteAll may have finished the move while this routine was waiting for the frame.
    if (running->done) break;
    running->elapsed += Time::deltaTime();
    Advance(*running, running->elapsed);
  }
  std::erase(running_, running);
}

void RoutineCameraTweens::Advance(Running& running, float elapsed) {
  Transform* moved = running.move.moved.get();
  if (!moved) {
    running.done = true;  // the camera went: nothing left to move, nothing to complete
    return;
  }
  const auto& steps = running.move.steps;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const CameraMoveStep& step = steps[i];
    if (elapsed < running.starts[i]) continue;
    if (!running.begun[i]) {
      running.begun[i] = true;
      // Taken when the step first becomes due, after earlier steps in this pass have moved the
      // camera, so a step continues from where they left it.
      running.fromPosition[i] = moved->position();
      running.fromRotation[i] = moved->rotation();
    }
    if (running.ended[i]) continue;
    const float local = elapsed - running.starts[i];
    const float t = step.duration > 0 ? ApplyEase(step.ease, local / step.duration) : 1.0f;
    // The step is still applied on this pass, to reach its end, and skipped afterwards, so it
    // can't overwrite a later step.
    if (local >= step.duration) running.ended[i] = true;
    if (step.kind == CameraMoveStep::Kind::MoveTo) {
      moved->SetPosition(Vector3::LerpUnclamped(running.fromPosition[i], step.point, t));
    } else {
      // The direction is taken from where the step began, so the target rotation stays fixed even
      // if another step moves the camera meanwhile.
      const Quaternion to = Looking(running.fromPosition[i], step.point, running.fromRotation[i]);
      moved->SetRotation(Quaternion::Slerp(running.fromRotation[i], to, t));
    }
  }
  if (elapsed >= running.move.Length()) Finish(running);
}

void RoutineCameraTweens::Finish(Running& running) {
  if (running.done) return;
  running.done = true;
  if (running.move.onComplete) {
    // The callback is taken out and done is already set, so a completion that starts or completes
    // other moves finds this one finished.
    auto complete = std::move(running.move.onComplete);
    complete();
  }
}

void RoutineCameraTweens::CompleteAll(Transform* moved) {
  // Copy: a completion call may start the next move.
  auto snapshot = running_;
  for (const auto& running : snapshot) {
    if (running->done || running->move.moved.get() != moved) continue;
    // Goes slightly past the end, 2.001 for a length of 2, so rounding can't leave the last step
    // short. The Finish below then does nothing if Advance has already finished the move.
    Advance(*running, std::max(running->elapsed, running->move.Length()) + 1e-3f);
    Finish(*running);
  }
}

bool RoutineCameraTweens::IsTweening(Transform* moved) const {
  return std::any_of(running_.begin(), running_.end(),
                     [&](const auto& r) { return !r->done && r->move.moved.get() == moved; });
}

}  // namespace game
