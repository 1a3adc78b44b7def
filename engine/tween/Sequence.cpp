/*
 * Forwards each building step to the shared SequenceState, unwrapping tween handles into their
 * states, and returns the handle itself so that calls can be chained. An empty handle ignores the
 * calls. The state's true or false is dropped, so callers are not told of a refused item.
 */
#include "engine/tween/Sequence.h"

namespace engine {

Sequence& Sequence::Append(const Tween& tween) {
  if (sequence_) sequence_->Append(tween.state());
  return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
  if (sequence_) sequence_->Join(tween.state());
  return *this;
}

Sequence& Sequence::Insert(float at, const Tween& tween) {
  if (sequence_) sequence_->Insert(at, tween.state());
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  if (sequence_) sequence_->AppendCallback(std::move(callback));
  return *this;
}

Sequence& Sequence::InsertCallback(float at, std::function<void()> callback) {
  if (sequence_) sequence_->InsertCallback(at, std::move(callback));
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (sequence_) sequence_->AppendInterval(seconds);
  return *this;
}

}  // namespace engine
