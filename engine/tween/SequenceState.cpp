/*
 * Builds a timeline of tweens and callbacks and plays it. The building calls insert items by start
 * time and stretch length_, which serves as the loop duration. During play Apply receives a time
 * within a loop, visits the item times passed since the last call, and has Render bring the items
 * to each of them. loop_ and lastTime_ carry the position from one call to the next.
 */
#include "engine/tween/SequenceState.h"

#include "engine/log/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

bool SequenceState::Accepts(const std::shared_ptr<TweenState>& tween) const {
  if (started()) {
    Log::Error("Tween: items cannot be added to a sequence that has started");
    return false;
  }
  if (!tween) return false;
  // A tween must have a single driver, so one that is already placed or running is refused, and so
  // is the sequence itself.
  if (tween.get() == this || tween->nested() || tween->started() || !tween->active()) {
    Log::Error("Tween: a tween that runs on its own or in another sequence cannot join a sequence");
    return false;
  }
  if (tween->loops < 0) Log::Warning("Tween: endless loops inside a sequence play once");
  return true;
}

bool SequenceState::Place(double at, const std::shared_ptr<TweenState>& tween) {
  if (!Accepts(tween)) return false;
  tween->MarkNested();
  Item item;
  item.start = at;
  item.tween = tween;
  // TotalSpan is infinite for an endless tween and would make the sequence infinite too, so its
  // delay and one loop are counted.
  const double span = tween->loops < 0 ? tween->delay + tween->LoopDuration() : tween->TotalSpan();
  length_ = std::max(length_, at + span);
  lastStart_ = at;
  // upper_bound lands after items with an equal start, which keeps ties in the order they were
  // added.
  auto pos = std::upper_bound(items_.begin(), items_.end(), at, [](double s, const Item& i) { return s < i.start; });
  items_.insert(pos, std::move(item));
  return true;
}

// Example: two appended tweens of 1 s start at 0 and 1; a 2 s tween joined next also starts at 1
// and moves length_ from 2 to 3.
bool SequenceState::Append(const std::shared_ptr<TweenState>& tween) { return Place(length_, tween); }

bool SequenceState::Join(const std::shared_ptr<TweenState>& tween) { return Place(lastStart_, tween); }

bool SequenceState::Insert(float at, const std::shared_ptr<TweenState>& tween) {
  return Place(std::max(0.0, double(at)), tween);
}

bool SequenceState::AppendCallback(std::function<void()> callback) {
  return InsertCallback(static_cast<float>(length_), std::move(callback));
}

bool SequenceState::InsertCallback(float at, std::function<void()> callback) {
  if (started()) {
    Log::Error("Tween: items cannot be added to a sequence that has started");
    return false;
  }
  Item item;
  item.start = std::max(0.0, double(at));
  item.callback = std::move(callback);
  // A callback counts as the last item too, so a following Join starts at its time.
  lastStart_ = item.start;
  length_ = std::max(length_, item.start);
  auto pos = std::upper_bound(items_.begin(), items_.end(), item.start,
                              [](double s, const Item& i) { return s < i.start; });
  items_.insert(pos, std::move(item));
  return true;
}

bool SequenceState::AppendInterval(float seconds) {
  if (started()) {
    Log::Error("Tween: items cannot be added to a sequence that has started");
    return false;
  }
  // Only the end moves. lastStart_ stays, so a Join after an interval still lines up with the item
  // before the gap.
  length_ += std::max(0.0f, seconds);
  return true;
}

bool SequenceState::Targets(const void* key) const {
  if (TweenState::Targets(key)) return true;
  return std::any_of(items_.begin(), items_.end(), [&](const Item& i) { return i.tween && i.tween->Targets(key); });
}

// One dead target in any item, nested sequences included, makes the whole sequence report false.
bool SequenceState::TargetsAlive() const {
  if (!TweenState::TargetsAlive()) return false;
  return std::all_of(items_.begin(), items_.end(), [](const Item& i) { return !i.tween || i.tween->TargetsAlive(); });
}

void SequenceState::ResetForReplay() {
  TweenState::ResetForReplay();
  for (Item& item : items_) {
    // Lets the callback run again in the new loop.
    item.fired = false;
    if (item.tween) item.tween->ResetForReplay();
  }
}

void SequenceState::Apply(double loopTime, int loopIndex) {
  if (loopIndex != loop_) {
    // A new loop: finish the previous one (so nothing placed at its end is skipped), then replay.
    // Backward yoyo loops run no callbacks, so only a forward loop rewinds them.
    const bool forward = loopType == LoopType::Restart || loopIndex % 2 == 0;
    if (loop_ >= 0 && loopType == LoopType::Restart) Render(length_);
    // A callback or completion run by that render may have killed the sequence.
    if (!active()) return;
    if (loop_ >= 0 && forward) {
      ResetForReplay();
      // Below every start time, so items at time 0 count as not yet passed.
      lastTime_ = -1.0;
    }
    loop_ = loopIndex;
  }
  // Moving forward past several items' times in one step (a long frame, Complete): stop at each in
  // turn, so that callbacks and completions run in the order of their times.
  if (loopTime > lastTime_) {
    std::vector<double> stops;
    for (const Item& item : items_) {
      const double at = item.callback ? item.start : item.start + item.tween->TotalSpan();
      if (at > lastTime_ && at < loopTime) stops.push_back(at);
    }
    std::sort(stops.begin(), stops.end());
    stops.erase(std::unique(stops.begin(), stops.end()), stops.end());
    for (double stop : stops) {
      Render(stop);
      if (!active()) return;
    }
  }
  lastTime_ = loopTime;
  Render(loopTime);
}

void SequenceState::Render(double time) {
  // Items may be killed by callbacks; the sequence's own state decides whether to go on.
  for (std::size_t i = 0; i < items_.size() && active(); ++i) {
    // This reference survives the callback because a started sequence refuses new items, so the
    // vector does not grow.
    Item& item = items_[i];
    if (item.callback) {
      if (!item.fired && time >= item.start) {
        // Marked before the call, so the callback cannot run a second time in this loop even if it
        // leads back here.
        item.fired = true;
        item.callback();
      }
      continue;
    }
    // A tween that has not begun is left alone until its start. One that has begun is still
    // rendered at 0 when time runs backwards, which returns it to its beginning.
    if (time < item.start && !item.tween->started()) continue;
    item.tween->RenderNested(std::max(0.0, time - item.start));
  }
}

}  // namespace engine
