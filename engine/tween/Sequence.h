#pragma once
// A handle to a sequence (see SequenceState.h for how items are placed). Items are added before the
// sequence's first frame; a tween added is driven by the sequence from then on.
#include "engine/tween/SequenceState.h"
#include "engine/tween/Tween.h"

#include <functional>

namespace engine {

class Sequence : public Tween {
 public:
  Sequence() = default;
  explicit Sequence(std::shared_ptr<SequenceState> state) : Tween(state), sequence_(std::move(state)) {}

  Sequence& Append(const Tween& tween);
  Sequence& Join(const Tween& tween);
  Sequence& Insert(float at, const Tween& tween);
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& InsertCallback(float at, std::function<void()> callback);
  Sequence& AppendInterval(float seconds);

 private:
  std::shared_ptr<SequenceState> sequence_;
};

}  // namespace engine
