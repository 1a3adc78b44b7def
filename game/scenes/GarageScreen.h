#pragma once
// The garage's 2D screens, built into the garage scene: the garage screen with its counters, car bar
// and drawers, the popups and notices, the challenge list, the leaderboard screen, the car history,
// the help pages and the photo-mode overlay.
namespace game {

void BuildGarageScreen();

}  // namespace game
