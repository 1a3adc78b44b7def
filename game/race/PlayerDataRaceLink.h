#pragma once
// Joins the live player data and the race: the race asks the player data for completion, the control
// mode and to record results (the RaceProgress it answers when no other is put in place), and the
// player data asks the race whether the race being recorded was won.
namespace game {

struct PlayerDataLinks;

// Points the player data's race-outcome link at the live race sequence's playerVictory.
void LinkRaceOutcome(PlayerDataLinks& links);

}  // namespace game
