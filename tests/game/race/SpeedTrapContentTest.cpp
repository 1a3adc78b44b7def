// The committed top-speed challenges: each speed trap lies where the lanes let a car reach the target
// and hold it through the trap, and faster cars are set faster targets at the same trap.
#include "SourceDir.h"
#include "engine/log/Log.h"
#include "game/core/RecordStore.h"
#include "game/race/RacingHudDisplay.h"
#include "game/track/RaceTrackManager.h"
#include "game/track/TrackModelFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <utility>

namespace game {
namespace {

const std::filesystem::path kAssets = std::filesystem::path(CORSAVIA_SOURCE_DIR) / "assets";

// The stretch before the trap on which a car that has reached its target must be able to hold it.
constexpr float kApproachMetres = 300.0f;

class SpeedTraps : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Log::SetConsole(false);
    store = new RecordStore();
    loaded = store->Load(kAssets / "records");
  }
  static void TearDownTestSuite() { delete store; }

  static std::vector<const ChallengeDefinition*> TopSpeedChallenges() {
    std::vector<const ChallengeDefinition*> found;
    for (const ChallengeDefinition* c : store->Challenges()) {
      if (c->type == ChallengeType::TOP_SPEED) found.push_back(c);
    }
    return found;
  }

  static RecordStore* store;
  static bool loaded;
};
RecordStore* SpeedTraps::store = nullptr;
bool SpeedTraps::loaded = false;

// Both drivers' throttles aim at the lane speeds of the car's next interface, scaled to the car when the
// race is set up: a lane slower than the target on the way into the trap (a bend or a lane merge just
// after it) takes the car below the target before it gets there.
TEST_F(SpeedTraps, EveryTrapLiesWhereTheLanesCarryTheCarToItsTarget) {
  ASSERT_TRUE(loaded);
  std::vector<const ChallengeDefinition*> challenges = TopSpeedChallenges();
  ASSERT_FALSE(challenges.empty());
  for (const ChallengeDefinition* challenge : challenges) {
    SCOPED_TRACE(challenge->name);
    ASSERT_NE(challenge->carDefRef, nullptr);
    RaceTrackManager track;
    TrackModelFeatures features;
    ASSERT_TRUE(TrackModelFile::Load(kAssets / "tracks" / (challenge->trackManager + ".json"), track, features));
    track.AdaptToCar(challenge->carDefRef->performance);
    const float shown = RacingHudDisplay::RoadMultiplierFor(challenge->sceneName);
    // The trap is the plane at the interface before the end; the walk goes back from it.
    const int n = track.GetInterfaceCount();
    int at = challenge->endChallengeInterface - 1;
    ASSERT_GE(at, 0);
    ASSERT_LT(at, n);
    float covered = 0.0f;
    while (covered <= kApproachMetres) {
      const RaceTrackManager_TrackInterface& it = *track.GetInterface(at);
      for (int k = 0; k < it.raceLineNodeCount(); ++k) {
        const RaceTrackManager_RaceLineNode& lane = *it.GetRaceLineNode(k);
        if (lane.reverse()) continue;
        EXPECT_GE(lane.speed() * shown, challenge->targetScore)
            << "lane " << k << " at interface " << at << ", " << covered << " m before the trap";
      }
      const int before = at == 0 ? n - 1 : at - 1;
      covered += Vector3::Distance(it.position(), track.GetInterface(before)->position());
      at = before;
    }
  }
}

TEST_F(SpeedTraps, FasterCarsAreSetFasterTargetsAtTheSameTrap) {
  ASSERT_TRUE(loaded);
  // Targets by performance, for each track model and trap.
  std::map<std::pair<std::string, int>, std::multimap<float, const ChallengeDefinition*>> traps;
  for (const ChallengeDefinition* challenge : TopSpeedChallenges()) {
    ASSERT_NE(challenge->carDefRef, nullptr) << challenge->name;
    traps[{challenge->trackManager, challenge->endChallengeInterface}].emplace(challenge->carDefRef->performance, challenge);
  }
  for (const auto& [trap, byPerformance] : traps) {
    const ChallengeDefinition* slower = nullptr;
    for (const auto& [performance, challenge] : byPerformance) {
      if (slower && performance > slower->carDefRef->performance) {
        EXPECT_GE(challenge->targetScore, slower->targetScore)
            << challenge->name << " (performance " << performance << ") against " << slower->name << " at "
            << trap.first << " interface " << trap.second;
      }
      slower = challenge;
    }
  }
}

}  // namespace
}  // namespace game
