#pragma once
// Input played from a script: autoplay runs and tests queue events for given frames or times, and the
// input system delivers them at the start of those frames, as if a player had done them.
//
//   script->Tap(30, {640, 360});                    // finger 0 down in frame 30, up in frame 31
//   script->Drag(40, {100, 100}, {300, 100}, 10);   // down in 40, moves 41..50, up in 51
//   script->AtTime(2.0, InputEvent::KeyDown(KeyCode::Escape));
//
// Frames are Time::frameCount() values (the first frame is 1); times are Time::unscaledTime() values. An
// event is delivered in the first frame whose number or time has reached its mark; events due together
// come in the order they were queued.
#include "engine/input/InputSource.h"
#include "engine/math/Vector2.h"

#include <vector>

namespace engine {

class ScriptedInputSource final : public InputSource {
 public:
  void AtFrame(int frame, InputEvent event);
  void AtTime(double unscaledTime, InputEvent event);

  // A finger down at `frame` and up `holdFrames` frames later (at least 1).
  void Tap(int frame, Vector2 position, int fingerId = 0, int holdFrames = 1);
  // A finger down at `frame`, moved in `frames` even steps (one a frame) from `from` to `to`, then up.
  void Drag(int frame, Vector2 from, Vector2 to, int frames, int fingerId = 0);
  // The primary mouse button down at `frame` and up `holdFrames` frames later.
  void Click(int frame, Vector2 position, int holdFrames = 1);
  // A key down at `frame` and up `holdFrames` frames later.
  void KeyPress(int frame, KeyCode key, int holdFrames = 1);

  int pending() const { return static_cast<int>(entries_.size()); }
  bool finished() const { return entries_.empty(); }

  void Poll(std::vector<InputEvent>& out) override;

 private:
  struct Entry {
    bool byTime;
    int frame;
    double time;
    InputEvent event;
  };
  std::vector<Entry> entries_;
};

}  // namespace engine
