#pragma once
// Developer mode's panel: describes DebugOptions::Current() to the engine's debug options panel,
// category by category, and shows it for the rest of the run.
namespace game {

// Describes the options (replacing any earlier description) and starts the panel. Called again, it
// only describes them afresh: the panel is already shown.
void StartDebugOptionsPanel();

}  // namespace game
