// The opponent drives every committed RACE route to its finish without a reset: for each track, with
// the slowest and the fastest car raced on it, set out as the race launch sets it out.
#include "SourceDir.h"
#include "DrivingWorld.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace game {
namespace {

using testing::DrivingWorld;

// One RACE challenge cut down to what the drive needs. RaceRoutes fills it by position from the
// record, so the order of the fields must match that initializer. The spawn, aiSpawn and end
// values are interface numbers on the track.
struct Route {
  std::string track;
  int spawn = 0, aiSpawn = 0, end = 0, laps = 0;
  bool directWay = true;
  float performance = 0;
};

// A missing or malformed file makes parse throw, which fails the test instead of passing with
// fewer routes.
nlohmann::json Read(const std::filesystem::path& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in);
}

// Per track, the routes of the slowest and of the fastest car.
std::vector<Route> RaceRoutes() {
  const std::filesystem::path records = std::filesystem::path(CORSAVIA_SOURCE_DIR) / "assets" / "records";
  // Keyed by file stem, because a challenge's carDefRef is looked up here by that name. A car
  // record without a performance counts as 0.
  std::map<std::string, float> performance;
  for (const auto& f : std::filesystem::directory_iterator(records / "cars")) {
    performance[f.path().stem().string()] = Read(f.path()).value("performance", 0.0f);
  }
  std::map<std::string, std::pair<Route, Route>> extremes;
  for (const auto& f : std::filesystem::directory_iterator(records / "challenges")) {
    const nlohmann::json c = Read(f.path());
    if (c.value("type", "") != "RACE") continue;
    Route r{c["trackManager"], c["playerSpawnInterface"], c["aiSpawnInterface"], c["endChallengeInterface"],
            c["lapNumber"], c["directWay"], performance[c["carDefRef"]]};
    // The pair holds the slowest route first and the fastest second, and a track's first route
    // fills both. Performances 300, 500, 400 end as 300 and 500; the 400 replaces neither.
    auto it = extremes.find(r.track);
    if (it == extremes.end()) {
      extremes[r.track] = {r, r};
    } else {
      if (r.performance < it->second.first.performance) it->second.first = r;
      if (r.performance > it->second.second.performance) it->second.second = r;
    }
  }
  std::vector<Route> routes;
  for (auto& [track, pair] : extremes) {
    routes.push_back(pair.first);
    // Skipped when both ends are equally fast, so such a track is driven once.
    if (pair.second.performance != pair.first.performance) routes.push_back(pair.second);
  }
  return routes;
}

TEST(RaceLaps, TheOpponentFinishesEveryRaceRouteWithoutAReset) {
  const std::vector<Route> routes = RaceRoutes();
  ASSERT_FALSE(routes.empty());
  std::set<std::string> tracks;
  for (const Route& r : routes) {
    SCOPED_TRACE(r.track + " performance " + std::to_string(r.performance));
    tracks.insert(r.track);
    DrivingWorld world(r.track);
    LogCapture log;
    world.garage.challenge.playerSpawnInterface = r.spawn;
    world.garage.challenge.aiSpawnInterface = r.aiSpawn;
    world.garage.challenge.endChallengeInterface = r.end;
    world.garage.challenge.lapNumber = r.laps;
    world.track->AdaptToCar(r.performance);
    const RaceTrackManager_TrackInterface* a = world.track->GetInterface(r.aiSpawn);
    int k = 0;
    while (k < a->raceLineNodeCount() - 1 && a->GetRaceLineNode(k)->reverse() == r.directWay) ++k;
    AICarController* ai = world.MakeOpponent(r.aiSpawn, k, !r.directWay, r.performance);
    world.Step(25);
    world.Drive();
    int steps = 0;
    int recoveries = 0;
    RaceDriverNavigationMode last = ai->NavMode;
    // Capped at 30000 steps, ten minutes of race at 0.02 s a step, so a car that never arrives
    // fails instead of hanging.
    while (!ai->hasArrived && steps < 50 * 60 * 10) {
      world.Step();
      ++steps;
      // Counts entries into recovery, not the steps spent in it.
      if (ai->NavMode == RaceDriverNavigationMode::Recovery && last != RaceDriverNavigationMode::Recovery) ++recoveries;
      last = ai->NavMode;
    }
    EXPECT_TRUE(ai->hasArrived) << "stopped at interface " << ai->GetCurrentTarget() << " lap " << ai->lapCount;
    EXPECT_EQ(log.Count("Resetting car ..."), 0);
    EXPECT_EQ(recoveries, 0);
  }
  EXPECT_GE(tracks.size(), 2u);
}

}  // namespace
}  // namespace game
