/*
 * Keeps one shared stack of shown panels, with the key holder at the back. Take and Release edit
 * the stack and stamp the frame in changedFrame, and Has refuses the keys while that stamp is the
 * current frame.
 */
#include "engine/ui/KeyboardFocus.h"

#include "engine/core/Component.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace engine {
namespace {

struct Holder {
  const Component* panel;
  std::weak_ptr<const void> alive;  // a panel destroyed without being hidden drops out
};

struct FocusState {
  std::vector<Holder> shown;  // oldest first
  int changedFrame = -1;
};

FocusState& State() {
  static FocusState state;
  return state;
}

void Forget(FocusState& state, const Component* panel) {
  // Dropping the panel's earlier entry lets a repeated Take move it to the back without a
  // duplicate.
  std::erase_if(state.shown, [panel](const Holder& h) { return h.panel == panel || h.alive.expired(); });
}

}  // namespace

void KeyboardFocus::Take(const Component* panel) {
  if (!panel) return;
  FocusState& state = State();
  Forget(state, panel);
  state.shown.push_back({panel, panel->LifeToken()});
  state.changedFrame = Time::frameCount();
}

void KeyboardFocus::Release(const Component* panel) {
  FocusState& state = State();
  // Read before Forget removes the entry. Releasing a panel lower in the stack leaves the stamp
  // alone, so the holder keeps its keys without a gap.
  const bool hadKeys = !state.shown.empty() && state.shown.back().panel == panel;
  Forget(state, panel);
  if (hadKeys) state.changedFrame = Time::frameCount();
}

bool KeyboardFocus::Has(const Component* panel) {
  FocusState& state = State();
  std::erase_if(state.shown, [](const Holder& h) { return h.alive.expired(); });
  if (state.shown.empty() || state.shown.back().panel != panel) return false;
  return state.changedFrame != Time::frameCount();
}

}  // namespace engine
