#pragma once
// Progress of work that finishes over several frames (scene loads and unloads). Shared between the
// engine, which advances it, and the game, which watches it, awaits it in a routine, or holds back a
// scene's activation with allowSceneActivation.
#include "engine/core/CallbackList.h"

#include <functional>
#include <memory>

namespace engine {

class AsyncOperation {
 public:
  // 0..1. A scene load stops at 0.9 while allowSceneActivation is false, and reaches 1 when done.
  float progress() const { return progress_; }
  bool isDone() const { return done_; }

  // When false, a loaded scene waits (at progress 0.9) instead of activating. Operations queued after
  // it wait too: loads complete in the order they were asked for.
  bool allowSceneActivation = true;

  // Runs once, at the end of the frame the operation completes in.
  CallbackList<AsyncOperation*> completed;
  // Adds to completed, or runs the callback at once if the operation is already done.
  void WhenDone(std::function<void(AsyncOperation*)> callback) {
    if (done_) {
      callback(this);
    } else {
      completed.Add(std::move(callback));
    }
  }

  // Engine side.
  void SetProgress(float progress) { progress_ = progress; }
  void Complete() {
    progress_ = 1.0f;
    done_ = true;
    completed.Invoke(this);
  }

 private:
  float progress_ = 0.0f;
  bool done_ = false;
};

using AsyncOperationPtr = std::shared_ptr<AsyncOperation>;

}  // namespace engine
