/*
 * Signs the player in and, on success, sends the stored scores to the leaderboards before the
 * caller's callback runs. ReportAllBestScores reads the live player data on its own, so it works
 * whether or not a sign-in has just happened.
 */
#include "game/frontend/GameServicesSignIn.h"

#include "engine/log/Log.h"
#include "engine/services/Platform.h"
#include "game/core/CarDefinition.h"
#include "game/core/ChallengeDefinition.h"
#include "game/core/ChallengeType.h"
#include "game/core/PlayerData.h"

namespace game {
using namespace engine;

void SignInToGameServices(std::function<void(bool success)> then) {
  Platform* platform = Platform::Current();
  if (!platform) {
    Log::Error("Sign-In Failed with error no platform services");
    if (then) then(false);
    return;
  }
  platform->gameServices().Authenticate([then = std::move(then)](bool success, const std::string& error) {
    if (!success) {
      Log::Warning("Sign-In Failed with error " + error);
    } else {
      Log::Info("Sign-In Successfully");
      // The answer may come after the calling function has returned, so the platform is looked up
      // again instead of being captured.
      if (Platform* live = Platform::Current())
        Log::Info("Local User Details : " + live->gameServices().LocalPlayer().Description());
      ReportAllBestScores();
    }
    if (then) then(success);
  });
}

void ReportAllBestScores() {
  PlayerData* data = PlayerData::instance;
  if (!data || data->GetInt("leaderboardPrivacy", 0) == 1) return;
  for (const CarDefinition* car : data->links.validCarDefinitions ? data->links.validCarDefinitions()
                                                                  : std::vector<const CarDefinition*>{}) {
    if (!car) continue;
    for (const ChallengeDefinition* challenge : car->challenges) {
      if (!challenge) continue;
      const auto best = data->challengeScores.find(challenge->name);
      if (best == data->challengeScores.end()) continue;
      // Top speeds go out as stored, other scores times 100: a stored 12.5 is sent as 1250, which
      // keeps two decimals if the receiver wants whole numbers.
      const double factor = challenge->type == ChallengeType::TOP_SPEED ? 1.0 : 100.0;
      data->ReportScoreToLeaderboard(challenge->name, static_cast<double>(best->second) * factor);
    }
  }
}

}  // namespace game
