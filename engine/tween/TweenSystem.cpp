/*
 * Keeps shared ownership of the tweens in one list, in the order they were added, and moves the
 * root ones on in OnUpdate. Calls by target first gather their matches through Matching and then
 * act on that copy, because completing a tween can run callbacks that change the list. Ended and
 * nested tweens stay in the list until the sweep at the end of OnUpdate, so the other methods test
 * for them.
 */
#include "engine/tween/TweenSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

TweenSystem* TweenSystem::Install(Engine& engine) {
  if (TweenSystem* existing = engine.loop().GetSystem<TweenSystem>()) return existing;
  return engine.loop().AddSystem(std::make_unique<TweenSystem>(), SystemOrder::Tween);
}

TweenSystem* TweenSystem::Current() {
  Engine* engine = Engine::Current();
  return engine ? Install(*engine) : nullptr;
}

void TweenSystem::Add(std::shared_ptr<TweenState> tween) {
  if (!tween) return;
  tween->SetCreatedFrame(Time::frameCount());
  tweens_.push_back(std::move(tween));
}

// Returns owning copies, so a caller's loop stays valid when a callback adds tweens and tweens_
// reallocates. An empty target matches nothing.
std::vector<std::shared_ptr<TweenState>> TweenSystem::Matching(const TweenTarget& target) const {
  std::vector<std::shared_ptr<TweenState>> found;
  if (target.empty()) return found;
  for (const auto& t : tweens_)
    if (t->active() && !t->nested() && t->Targets(target.key)) found.push_back(t);
  return found;
}

int TweenSystem::Complete(const TweenTarget& target) {
  int count = 0;
  for (const auto& t : Matching(target)) {
    if (!t->active()) continue;  // ended by an earlier one's completion
    if (!t->TargetsAlive()) {
      t->Kill();
      continue;
    }
    t->Complete();
    ++count;
  }
  return count;
}

int TweenSystem::Kill(const TweenTarget& target, bool complete) {
  int count = 0;
  for (const auto& t : Matching(target)) {
    if (!t->active()) continue;
    if (complete && t->TargetsAlive()) t->Complete();
    // Complete does nothing for endless loops, so this Kill is what ends them.
    t->Kill();
    ++count;
  }
  return count;
}

bool TweenSystem::IsTweening(const TweenTarget& target) const { return !Matching(target).empty(); }

int TweenSystem::KillAll() {
  int count = 0;
  for (const auto& t : tweens_) {
    if (t->active() && !t->nested()) {
      t->Kill();
      ++count;
    }
  }
  return count;
}

int TweenSystem::activeCount() const {
  return static_cast<int>(
      std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return t->active() && !t->nested(); }));
}

void TweenSystem::OnUpdate() {
  const int frame = Time::frameCount();
  const double scaled = Time::deltaTime();
  const double unscaled = Time::unscaledDeltaTime();
  // Tweens made by callbacks during this walk are appended and wait for the next frame.
  const std::size_t count = tweens_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // The copy keeps the tween alive and the pointer valid if a callback's Add reallocates tweens_
    // during Advance.
    std::shared_ptr<TweenState> t = tweens_[i];
    if (!t->active() || t->nested() || t->createdFrame() == frame) continue;
    if (!t->TargetsAlive()) {
      t->Kill();
      continue;
    }
    t->Advance(t->unscaledTime ? unscaled : scaled);
  }
  // Erasing waits until the walk is over, since removing entries inside it would shift the
  // indices.
  std::erase_if(tweens_, [](const auto& t) { return !t->active() || t->nested(); });
}

}  // namespace engine
