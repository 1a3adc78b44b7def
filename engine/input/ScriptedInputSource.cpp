/*
 * Holds events marked with a frame or a time and hands them over once they are due. The gesture
 * helpers only expand into AtFrame entries, so everything goes through the one list that Poll
 * scans and prunes.
 */
#include "engine/input/ScriptedInputSource.h"

#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

void ScriptedInputSource::AtFrame(int frame, InputEvent event) {
  entries_.push_back(Entry{false, frame, 0.0, std::move(event)});
}

void ScriptedInputSource::AtTime(double unscaledTime, InputEvent event) {
  entries_.push_back(Entry{true, 0, unscaledTime, std::move(event)});
}

void ScriptedInputSource::Tap(int frame, Vector2 position, int fingerId, int holdFrames) {
  AtFrame(frame, InputEvent::TouchDown(fingerId, position));
  AtFrame(frame + std::max(1, holdFrames), InputEvent::TouchUp(fingerId, position));
}

void ScriptedInputSource::Drag(int frame, Vector2 from, Vector2 to, int frames, int fingerId) {
  // Also keeps the division below away from zero.
  frames = std::max(1, frames);
  AtFrame(frame, InputEvent::TouchDown(fingerId, from));
  // From x 100 to 300 in 10 frames, step 1 lands on 120 and step 10 on 300.
  for (int step = 1; step <= frames; ++step)
    AtFrame(frame + step, InputEvent::TouchMove(fingerId, Vector2::LerpUnclamped(from, to, float(step) / frames)));
  AtFrame(frame + frames + 1, InputEvent::TouchUp(fingerId, to));
}

void ScriptedInputSource::Click(int frame, Vector2 position, int holdFrames) {
  // Queued before the press, so the pointer is already in place when the button goes down.
  AtFrame(frame, InputEvent::PointerMove(position));
  AtFrame(frame, InputEvent::PointerDown(position, 0));
  AtFrame(frame + std::max(1, holdFrames), InputEvent::PointerUp(position, 0));
}

void ScriptedInputSource::KeyPress(int frame, KeyCode key, int holdFrames) {
  AtFrame(frame, InputEvent::KeyDown(key));
  AtFrame(frame + std::max(1, holdFrames), InputEvent::KeyUp(key));
}

void ScriptedInputSource::Poll(std::vector<InputEvent>& out) {
  const int frame = Time::frameCount();
  const double now = Time::unscaledTime();
  // A small tolerance so that a time mark on a frame boundary is met in that frame despite rounding.
  auto due = [&](const Entry& e) { return e.byTime ? e.time <= now + 1e-6 : e.frame <= frame; };
  // Both passes use the same frame and time, so exactly the delivered entries are erased.
  for (const Entry& entry : entries_)
    if (due(entry)) out.push_back(entry.event);
  std::erase_if(entries_, due);
}

}  // namespace engine
