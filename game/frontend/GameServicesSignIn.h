#pragma once
// The sign-in to the game services, as the boot and the leaderboard screen's retry ask for it: the
// outcome is written to the log ("Sign-In Successfully" with the user's details, or "Sign-In Failed
// with error ..."), and on success the best scores kept while signed out go to the leaderboards.
#include <functional>

namespace game {

void SignInToGameServices(std::function<void(bool success)> then = {});

// Every stored best score of every car goes to its challenge's leaderboard, unless the player hides
// their scores ("leaderboardPrivacy" 1). The leaderboards keep a player's best only, so sending a
// score again changes nothing: this is how scores recorded while signed out or hidden reach them.
void ReportAllBestScores();

}  // namespace game
