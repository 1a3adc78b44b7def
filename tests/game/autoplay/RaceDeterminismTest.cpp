// The whole scripted RACE of the autoplay session, from the garage through the real launch to the
// results, with a hash of every car's state after every frame (a frame holds at most one physics
// step). The hashes at fixed frames are compared with the committed ones in RaceHashes.txt, so any
// change to how a car moves, however small, shows here and is re-baked on purpose:
//
//   CORSAVIA_REBAKE_RACE_HASHES=1 build/test/tests/game/autoplay/test_autoplay --gtest_filter='RaceDeterminism.*'
//
// rewrites RaceHashes.txt in the source folder; commit it with the change and say why the race moved.
#include "SourceDir.h"
#include "engine/core/Engine.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/VehiclePhysics.h"
#include "game/autoplay/Autoplay.h"
#include "game/driving/AICarController.h"
#include "game/garage/GameManager.h"
#include "game/race/RaceSequenceManager.h"
#include "game/scenes/EngineSystems.h"
#include "game/scenes/GameScenes.h"
#include "tests/game/scenes/FirstRunPlatform.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace game {
namespace {

using namespace engine;

constexpr const char* kChallenge = "ALDA_Race_CircuitA";
constexpr std::uint32_t kSeed = 20261225;
constexpr int kCheckpointEvery = 600;   // frames (10 s of game time) between two compared hashes
constexpr int kMostFrames = 120000;     // as many as a command-line autoplay session may run
constexpr const char* kRebakeVariable = "CORSAVIA_REBAKE_RACE_HASHES";

std::filesystem::path HashFile() {
  return std::filesystem::path(CORSAVIA_SOURCE_DIR) / "tests" / "game" / "autoplay" / "RaceHashes.txt";
}

// FNV-1a over the exact bits of every value, so a change in the last bit of a float shows.
struct Fnv {
  std::uint64_t value = 1469598103934665603ull;
  void Bytes(const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) value = (value ^ p[i]) * 1099511628211ull;
  }
  void Float(float f) { Bytes(&f, sizeof f); }
  void Int(int i) { Bytes(&i, sizeof i); }
  void Vector(const Vector3& v) {
    Float(v.x);
    Float(v.y);
    Float(v.z);
  }
};

// One car's state: where it is and how it moves, what its driver asks of it and its drivetrain.
void HashCar(Fnv& h, const VehiclePhysics& car) {
  const Transform* t = car.transform();
  h.Vector(t->position());
  const Quaternion q = t->rotation();
  h.Float(q.x);
  h.Float(q.y);
  h.Float(q.z);
  h.Float(q.w);
  if (const Rigidbody* body = car.rigidbody()) {
    h.Vector(body->velocity());
    h.Vector(body->angularVelocity());
  }
  h.Float(car.throttleInput);
  h.Float(car.brakeInput);
  h.Float(car.steerInput);
  h.Int(car.gear());
  h.Int(car.gearDirection());
  h.Float(car.engineRPM());
}

// "frame car hash" lines: each car's running hash at the checkpoint frames and at the results.
using Checkpoints = std::vector<std::string>;

Checkpoints ReadCommitted() {
  Checkpoints lines;
  std::ifstream in(HashFile());
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  }
  return lines;
}

void WriteCommitted(const Checkpoints& lines) {
  std::ofstream out(HashFile());
  out << "# Written by RaceDeterminismTest (" << kRebakeVariable << "=1): frame, car, running hash of its state\n";
  for (const std::string& line : lines) out << line << "\n";
}

class RaceDeterminism : public ::testing::Test {
 protected:
  RaceDeterminism() {
    Log::SetConsole(false);
    MainThreadQueue::Clear();
    InstallEngineSystems(engine, /*headless=*/true);
    RegisterGameScenes();
  }
  ~RaceDeterminism() override { MainThreadQueue::Clear(); }

  FirstRunPlatform firstRun;
  Engine engine{GameLoopSettings{1.0 / 60.0, false}};  // as the headless game runs
};

TEST_F(RaceDeterminism, EveryCarOfTheAutoplayRaceMovesExactlyAsCommitted) {
  ASSERT_TRUE(SceneManager::LoadScene(kBootSceneIndex));
  Random::Default().Seed(kSeed);
  Autoplay::options() = {kChallenge, ""};
  Autoplay::Begin();

  // By role (the player's car, the opponent), other cars by name and order of creation: the lines'
  // order does not hang on addresses.
  std::map<std::string, Fnv> cars;
  Checkpoints got;
  int frame = 0;
  bool results = false;
  auto checkpoint = [&] {
    for (const auto& [name, h] : cars) {
      char hex[17];
      std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h.value));
      got.push_back(std::to_string(frame) + " " + name + " " + hex);
    }
  };
  for (; frame < kMostFrames && !results; ++frame) {
    if (engine.loop().RunFrames(1) == 0) break;
    RaceSequenceManager* sequence = RaceSequenceManager::instance;
    if (!sequence || sequence->current() < RaceSequence::COUNTDOWN) continue;
    const GameManager* manager = GameManager::instance;
    std::map<std::string, int> seen;
    Object::ForEachObject([&](Object* o) {
      if (const VehiclePhysics* car = o->GetComponent<VehiclePhysics>(); car && o->activeInHierarchy()) {
        std::string role = o->name() + "#" + std::to_string(seen[o->name()]++);
        if (manager && o == manager->playerCar()) role = "player";
        if (manager && o == manager->opponentCar()) role = "opponent";
        Fnv& h = cars[role];
        h.Int(frame);
        HashCar(h, *car);
      }
      return true;
    });
    results = sequence->current() >= RaceSequence::RESULTS;
    if (frame % kCheckpointEvery == 0 || results) checkpoint();
  }
  ASSERT_TRUE(results) << "the race did not reach RESULTS in " << frame << " frames";
  ASSERT_TRUE(Autoplay::succeeded());
  ASSERT_GE(cars.size(), 2u) << "the player's car and the opponent";
  // The opponent drove as it does against a person, the player's car at the session's skill.
  const GameManager* manager = GameManager::instance;
  ASSERT_TRUE(manager && manager->opponentCar() && manager->playerCar());
  const AICarController* opponent = manager->opponentCar()->GetComponent<AICarController>();
  const AICarController* player = manager->playerCar()->GetComponent<AICarController>();
  ASSERT_TRUE(opponent && player);
  EXPECT_EQ(opponent->raceLineShare, AICarController::kRaceShare);
  EXPECT_EQ(player->raceLineShare, Autoplay::kNormalShare);

  if (const char* rebake = std::getenv(kRebakeVariable); rebake && std::strcmp(rebake, "1") == 0) {
    WriteCommitted(got);
    std::printf("rebaked %zu lines into %s\n", got.size(), HashFile().string().c_str());
    return;
  }
  const Checkpoints committed = ReadCommitted();
  ASSERT_FALSE(committed.empty()) << HashFile() << " is missing or empty: bake it with " << kRebakeVariable << "=1";
  std::ostringstream now;
  for (const std::string& line : got) now << "  " << line << "\n";
  const std::string hint = std::string("\nIf the change of the race is intended, re-bake with\n  ") + kRebakeVariable +
                           "=1 build/test/tests/game/autoplay/test_autoplay --gtest_filter='RaceDeterminism.*'\n"
                           "and commit tests/game/autoplay/RaceHashes.txt saying why the race moved. This run's lines:\n" +
                           now.str();
  for (std::size_t i = 0; i < std::max(got.size(), committed.size()); ++i) {
    const std::string want = i < committed.size() ? committed[i] : "(none)";
    const std::string have = i < got.size() ? got[i] : "(none)";
    ASSERT_EQ(have, want) << "the race first leaves the committed one at line " << i + 1 << hint;
  }
}

}  // namespace
}  // namespace game
