// The race's state machine driven through its real callback lists and the real frame loop.
#include "engine/core/SceneManager.h"
#include "tests/game/race/RaceTestWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game {
namespace {

using namespace game::testing;
using Journal = std::vector<std::string>;

// Drives the race manager through its states, from LOAD to UNLOAD, and checks what entering them
// does to callbacks, timers, car control, pause, restart and analytics. A test sets a state
// directly or calls GoToNext, and the new state's callback list runs before the call returns; the
// clocks move only when frames are run, an eighth of a second each. HookRaceLaunch plays the track
// change and the player spawn, whose callbacks advance the state themselves, and the journal keeps
// the order in which such nested callbacks ran.
class RaceStates : public ::testing::Test {
 protected:
  // The other parts' hooks as a race scene has them: the track change and the player spawn each move
  // the race on from inside their callback, as the race launch does.
  void HookRaceLaunch(RaceSequenceManager* sequence) {
    sequence->onChangetrackEvent.Add([this, sequence] {
      journal.push_back("track change");
      sequence->InitializeTimeGaps(24);
      sequence->GoToNext();
    });
    // Kept in the garage as a function because the hook removes itself after one spawn, and a
    // restart needs it hooked again.
    garage.playerSpawn = [this](RaceSequenceManager& s) {
      // Add returns the id only once the callback exists, so the callback shares a heap cell that
      // is filled in afterwards. A local captured by reference would be gone when the spawn runs.
      auto id = std::make_shared<CallbackId>(0);
      *id = s.onSpawnEvent.Add([this, &s, id] {
        journal.push_back("player spawn");
        // If it stayed hooked, a restart would add a second one, and the extra GoToNext would push
        // the race past COUNTDOWN.
        s.onSpawnEvent.Remove(*id);
        s.GoToNext();
      });
    };
    garage.playerSpawn(*sequence);
  }

  RaceTestWorld world;
  // Must stay below world, since members are initialised in the order they are declared.
  TestGarage& garage = world.garage;
  Journal journal;
};

// A new manager is already in LOAD, so setting LOAD runs no list and logs nothing. The second
// COUNTDOWN is ignored in the same way.
TEST_F(RaceStates, SettingThePresentStateRunsNoCallbacks) {
  RaceSequenceManager* sequence = world.MakeSequence();
  int loads = 0, countdowns = 0;
  sequence->onLoadEvent.Add([&] { ++loads; });
  sequence->onCountdownEvent.Add([&] { ++countdowns; });
  LogCapture log;
  sequence->current(RaceSequence::LOAD);
  EXPECT_EQ(loads, 0);
  EXPECT_FALSE(log.Contains("New state : LOAD"));

  sequence->current(RaceSequence::COUNTDOWN);
  sequence->current(RaceSequence::COUNTDOWN);
  EXPECT_EQ(countdowns, 1);
  EXPECT_EQ(log.Count("New state : COUNTDOWN"), 1);
}

// GoToNext inside a callback enters the next state at once, nested in the running list. The player
// spawn enters COUNTDOWN, whose list finishes first; only then does the rest of the spawn list
// run, and it already sees COUNTDOWN as the state.
TEST_F(RaceStates, ATransitionInsideACallbackRunsTheNextListBeforeTheRestOfThePresentOne) {
  RaceSequenceManager* sequence = world.MakeSequence();
  HookRaceLaunch(sequence);
  // Traffic pool creation is hooked after the spawn, so it runs once COUNTDOWN has already begun.
  sequence->onSpawnEvent.Add([this, sequence] {
    journal.push_back(std::string("traffic pool in ") + std::string(RaceSequenceName(sequence->current())));
  });
  sequence->onCountdownEvent.Add([this] { journal.push_back("intro camera"); });
  sequence->onDriveEvent.Add([this] { journal.push_back("drive hint hidden"); });

  LogCapture log;
  sequence->GoToNext();  // the loading screen is dismissed
  EXPECT_EQ(journal, (Journal{"track change", "player spawn", "intro camera", "traffic pool in COUNTDOWN"}));
  EXPECT_EQ(sequence->current(), RaceSequence::COUNTDOWN);
  std::vector<std::string> states;
  for (const auto& line : log.Texts())
    if (line.rfind("New state : ", 0) == 0) states.push_back(line);
  EXPECT_EQ(states, (std::vector<std::string>{"New state : CHANGETRACK", "New state : SPAWN", "New state : COUNTDOWN"}));
  // The spawn unhooked itself; the track change stays for a restart.
  EXPECT_EQ(sequence->onSpawnEvent.Count(), 2);
  // The one entry is the launch hook, so the manager adds none of its own to this list.
  EXPECT_EQ(sequence->onChangetrackEvent.Count(), 1);
}

// List order is call order: the scene builder's entry comes first, the manager's own are added
// when it wakes, and the test's entry comes last. The race timer shows the place of each: 7 before
// the manager's reset, 0 after it.
TEST_F(RaceStates, EntriesSetWithTheSceneRunBeforeTheManagersOwnAndOthersAfter) {
  Journal order;
  SceneManager::RegisterScene("Race_Circuit", 1, [&](Scene&) {
    auto* sequence = Object::Create("RaceSequence")->AddComponent<RaceSequenceManager>();
    // Set while the scene is built, before the manager wakes: an editor entry.
    sequence->onDriveEvent.Add([&, sequence] { order.push_back("editor entry, race timer " + std::to_string(sequence->raceTimer)); });
  });
  // The manager wakes during the load, so the instance is already set when this returns.
  ASSERT_TRUE(SceneManager::LoadScene("Race_Circuit"));
  RaceSequenceManager* sequence = RaceSequenceManager::instance;
  ASSERT_NE(sequence, nullptr);
  sequence->onDriveEvent.Add([&] { order.push_back("added later, race timer " + std::to_string(sequence->raceTimer)); });
  sequence->raceTimer = 7;
  sequence->current(RaceSequence::DRIVE);
  // The manager's own reset of the race timer runs between the two.
  EXPECT_EQ(order, (Journal{"editor entry, race timer 7.000000", "added later, race timer 0.000000"}));
}

// At an eighth of a second a frame, the 5 s countdown is 40 frames and the 20 s of results are
// 160. The state is also checked one frame earlier, so a clock that runs out too soon fails as
// well.
TEST_F(RaceStates, CountdownLastsItsLengthAndResultsTwentySecondsBeforeTheGarage) {
  VehiclePhysics* player = world.MakeCar("Player");
  VehiclePhysics* opponent = world.MakeCar("Opponent");
  RaceSequenceManager* sequence = world.MakeSequence();
  EXPECT_FALSE(player->canBeControlled);  // deactivated at creation
  EXPECT_FALSE(opponent->canBeControlled);
  sequence->current(RaceSequence::COUNTDOWN);
  EXPECT_FLOAT_EQ(sequence->countdownTimer, 5.0f);
  world.Frames(39);  // 4.875 s
  EXPECT_EQ(sequence->current(), RaceSequence::COUNTDOWN);
  EXPECT_FALSE(player->canBeControlled);
  world.Frames(1);  // 5 s
  ASSERT_EQ(sequence->current(), RaceSequence::DRIVE);
  EXPECT_TRUE(player->canBeControlled);
  EXPECT_TRUE(opponent->canBeControlled);
  EXPECT_FLOAT_EQ(sequence->raceTimer, 0.0f);
  world.Frames(80);
  EXPECT_FLOAT_EQ(sequence->raceTimer, 10.0f);

  sequence->GoToNext();  // the player's finish
  EXPECT_FLOAT_EQ(sequence->endTimer, 20.0f);
  world.Frames(159);
  EXPECT_EQ(sequence->current(), RaceSequence::RESULTS);
  EXPECT_EQ(garage.garageLoads, 0);
  EXPECT_FLOAT_EQ(sequence->raceTimer, 10.0f);  // the race clock stopped at the finish
  world.Frames(1);
  EXPECT_EQ(sequence->current(), RaceSequence::UNLOAD);
  EXPECT_EQ(garage.garageLoads, 1);
}

// Old values are planted for the entry to overwrite: the countdown takes timeBeforeEventStart, 3
// instead of the usual 5, and the opponent's timer goes from 12 to 0.
TEST_F(RaceStates, CountdownEntryResetsTimersShowsTheTitleAndSetsTraffic) {
  RaceSequenceManager* sequence = world.MakeSequence();
  RacingHudDisplay* hud = MakeHud();
  garage.challenge.hasTraffic = true;
  sequence->timeBeforeEventStart = 3;
  sequence->opponentTimer = 12;
  VehiclePhysics* car = world.MakeCar("Player");
  sequence->current(RaceSequence::COUNTDOWN);
  EXPECT_FLOAT_EQ(sequence->countdownTimer, 3.0f);
  EXPECT_FLOAT_EQ(sequence->opponentTimer, 0.0f);
  EXPECT_FALSE(car->canBeControlled);
  EXPECT_EQ(world.environment.traffic, true);
  EXPECT_TRUE(hud->ChallengeText->gameObject()->activeSelf());
  EXPECT_EQ(hud->ChallengeText->text, L("Challenge.Title"));

  sequence->current(RaceSequence::DRIVE);
  EXPECT_FALSE(hud->ChallengeText->gameObject()->activeSelf());

  // A second entry, straight from DRIVE, shows that traffic is switched off too and not just left
  // as it was.
  garage.challenge.hasTraffic = false;
  sequence->current(RaceSequence::COUNTDOWN);
  EXPECT_EQ(world.environment.traffic, false);
}

TEST_F(RaceStates, PauseFreezesTheCountdownTheRaceClockAndTheResultsClock) {
  RaceSequenceManager* sequence = world.MakeSequence();
  RacingHudDisplay* hud = MakeHud();
  // Pairs a state with the clock that runs in it, so one loop body serves all three.
  struct Clock {
    RaceSequence state;
    float RaceSequenceManager::*timer;
  };
  for (const Clock& clock : {Clock{RaceSequence::COUNTDOWN, &RaceSequenceManager::countdownTimer},
                             Clock{RaceSequence::DRIVE, &RaceSequenceManager::raceTimer},
                             Clock{RaceSequence::RESULTS, &RaceSequenceManager::endTimer}}) {
    SCOPED_TRACE(std::string(RaceSequenceName(clock.state)));
    sequence->current(clock.state);
    world.Frames(4);
    float before = sequence->*clock.timer;
    sequence->PauseGame();
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(hud->pausePanel->activeSelf());
    EXPECT_TRUE(AudioListener::pause());
    // 25 s of frames, longer than the countdown's 5 s and the results' 20 s, so a clock that still
    // ran would have changed the state too.
    world.Frames(200);
    EXPECT_EQ(sequence->*clock.timer, before);
    EXPECT_EQ(sequence->current(), clock.state);
    sequence->ResumeGame();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(hud->pausePanel->activeSelf());
    EXPECT_FALSE(AudioListener::pause());
    world.Frames(1);
    EXPECT_NE(sequence->*clock.timer, before);
  }
}

// Unlike PauseGame, TogglePause leaves the audio listener running. Eight paused frames keep the
// race timer at 0, and eight after the second toggle bring it to 1 s.
TEST_F(RaceStates, TogglePauseFlipsTheTimeScaleAndLeavesTheAudioAlone) {
  RaceSequenceManager* sequence = world.MakeSequence();
  RacingHudDisplay* hud = MakeHud();
  sequence->current(RaceSequence::DRIVE);
  sequence->TogglePause();
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_TRUE(hud->pausePanel->activeSelf());
  EXPECT_FALSE(AudioListener::pause());
  world.Frames(8);
  EXPECT_EQ(sequence->raceTimer, 0.0f);
  sequence->TogglePause();
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_FALSE(hud->pausePanel->activeSelf());
  EXPECT_FALSE(AudioListener::pause());
  world.Frames(8);
  EXPECT_FLOAT_EQ(sequence->raceTimer, 1.0f);
}

// ReloadRace does the whole restart before it returns, with the launch hooks carrying the race
// from LOAD to COUNTDOWN. A passed interface, a missing HUD line and a pause are set up first, so
// that anything carried over would show.
TEST_F(RaceStates, InPlaceRestartDestroysTheCarsAndRunsTheRaceFromLoadAgain) {
  RacingHudDisplay* hud = MakeHud();
  hud->GapTime = nullptr;
  RaceSequenceManager* sequence = world.MakeSequence();
  HookRaceLaunch(sequence);
  sequence->onLoadEvent.Add([this] { journal.push_back("ghost removal"); });
  // A Ref turns false once its object is destroyed, where a raw pointer would dangle.
  Ref<Object> player = world.MakeCar("Player")->gameObject();
  Ref<Object> opponent = world.MakeCar("Opponent")->gameObject();
  opponent->SetActive(false);  // e.g. a car waiting off the track
  sequence->GoToNext();
  sequence->current(RaceSequence::DRIVE);
  world.Frames(16);
  sequence->PassInterface(true, 3, 0);
  sequence->PauseGame();
  journal.clear();

  sequence->ReloadRace();
  EXPECT_FALSE(player);  // destroyed at once, before the race runs again
  EXPECT_FALSE(opponent);
  // The first spawn hook removed itself, so without a new one the restarted race would stop in
  // SPAWN.
  EXPECT_EQ(garage.spawnHooks, 1);
  EXPECT_EQ(journal, (Journal{"ghost removal", "track change", "player spawn"}));
  EXPECT_EQ(sequence->current(), RaceSequence::COUNTDOWN);
  EXPECT_FLOAT_EQ(sequence->countdownTimer, 5.0f);
  EXPECT_EQ(sequence->timesAtInterfaces[3], -1.0f);  // time gaps made anew
  EXPECT_TRUE(garage.relaunches.empty());
  EXPECT_EQ(hud->GapTime, hud->thirdLine);  // the lines were laid out again
  EXPECT_FALSE(hud->pausePanel->activeSelf());
  EXPECT_EQ(Time::timeScale(), 1.0f);
  world.Frames(40);
  EXPECT_EQ(sequence->current(), RaceSequence::DRIVE);
}

// With a road scene loaded beside the base scene, the restart is handed to the garage under the
// challenge's scene name. The car, the state and the spawn hook are left alone, but the pause is
// undone.
TEST_F(RaceStates, RestartOnAStreamedRoadRelaunchesThroughTheLoadingScreen) {
  SceneManager::RegisterScene("Coast_Road_new_01", 5, [](Scene&) {});
  ASSERT_TRUE(SceneManager::LoadScene("Coast_Road_new_01", LoadSceneMode::Additive));
  ASSERT_EQ(SceneManager::sceneCount(), 2);
  garage.challenge.sceneName = "Coast_Road_new";
  RaceSequenceManager* sequence = world.MakeSequence();
  Ref<Object> player = world.MakeCar("Player")->gameObject();
  sequence->current(RaceSequence::DRIVE);
  sequence->PauseGame();

  sequence->ReloadRace();
  EXPECT_EQ(garage.relaunches, (std::vector<std::string>{"Coast_Road_new"}));
  EXPECT_TRUE(player);
  EXPECT_FALSE(AudioListener::pause());
  EXPECT_EQ(garage.spawnHooks, 0);
  EXPECT_EQ(sequence->current(), RaceSequence::DRIVE);
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

// The duplicate lives until a frame has run, so the instance is checked before and after it goes.
// Destroying the first clears the instance.
TEST_F(RaceStates, ALaterManagerDestroysItselfAndTheFirstKeepsTheInstance) {
  RaceSequenceManager* first = world.MakeSequence();
  Ref<RaceSequenceManager> second = world.MakeSequence();
  EXPECT_EQ(RaceSequenceManager::instance, first);
  world.Frames(1);
  EXPECT_FALSE(second);
  EXPECT_EQ(RaceSequenceManager::instance, first);
  // The duplicate never raced, so its end is no quit.
  EXPECT_TRUE(world.analytics->Events().empty());
  Object::Destroy(first->gameObject());
  world.Frames(1);
  EXPECT_EQ(RaceSequenceManager::instance, nullptr);
}

// Entering RESULTS already sends the race's end event, so a manager destroyed there sends no quit.
TEST_F(RaceStates, DestroyingARaceBeforeItsResultsSendsAQuitEvent) {
  struct Case {
    RaceSequence state;
    bool quits;
  };
  for (const Case& c : {Case{RaceSequence::LOAD, true}, Case{RaceSequence::COUNTDOWN, true}, Case{RaceSequence::DRIVE, true},
                        Case{RaceSequence::RESULTS, false}}) {
    SCOPED_TRACE(std::string(RaceSequenceName(c.state)));
    RaceSequenceManager* sequence = world.MakeSequence();
    sequence->current(c.state);
    // Drops the events sent on the way into the state, leaving those of the destruction to be
    // counted.
    world.analytics->Clear();
    Object::DestroyImmediate(sequence->gameObject());
    auto events = world.analytics->Events();
    ASSERT_EQ(events.size(), c.quits ? 1u : 0u);
    if (c.quits) {
      EXPECT_EQ(events[0].kind, AnalyticsEventKind::LevelQuit);
      EXPECT_EQ(events[0].name, "ALDA/RACE/Race_Circuit");
    }
    // The next case depends on this: with an instance left over, its new manager would destroy
    // itself as a duplicate.
    EXPECT_EQ(RaceSequenceManager::instance, nullptr);
  }
}

// A race sends two events: a start without data, and a complete or a fail that carries the quality
// setting. The name joins car, type and scene, as in ALDA/RACE/Race_Circuit.
TEST_F(RaceStates, AnalyticsNameTheCarTheChallengeTypeAndTheScene) {
  struct Case {
    ChallengeType type;
    const char* scene;
    bool victory;
    const char* name;
    AnalyticsEventKind end;
  };
  const Case cases[] = {
      {ChallengeType::RACE, "Race_Circuit", true, "ALDA/RACE/Race_Circuit", AnalyticsEventKind::LevelComplete},
      {ChallengeType::TIME_ATTACK, "Coast_Road_new", false, "ALDA/TIME_ATTACK/Coast_Road_new", AnalyticsEventKind::LevelFail},
      {ChallengeType::TEST_DRIVE, "Race_Circuit", true, "ALDA/TEST_DRIVE/Race_Circuit", AnalyticsEventKind::LevelComplete},
  };
  RaceSequenceManager* sequence = world.MakeSequence();
  world.environment.quality = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    garage.challenge.type = c.type;
    garage.challenge.sceneName = c.scene;
    world.analytics->Clear();
    // One manager serves the three cases, so each goes back to LOAD; for the first this changes
    // nothing.
    sequence->current(RaceSequence::LOAD);
    sequence->current(RaceSequence::COUNTDOWN);
    sequence->current(RaceSequence::DRIVE);
    // Must be set before RESULTS, whose entry picks between complete and fail.
    sequence->playerVictory = c.victory;
    sequence->current(RaceSequence::RESULTS);
    auto events = world.analytics->Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, AnalyticsEventKind::LevelStart);
    EXPECT_EQ(events[0].name, c.name);
    EXPECT_TRUE(events[0].data.empty());
    EXPECT_EQ(events[1].kind, c.end);
    EXPECT_EQ(events[1].name, c.name);
    EXPECT_EQ(events[1].data, (AnalyticsData{{"qualitySetting", std::int64_t{2}}}));
  }
}

// The event name is built from the car and the challenge, so with nothing selected neither the
// states nor the destruction send one.
TEST_F(RaceStates, WithoutASelectedChallengeThereAreNoAnalytics) {
  garage.hasSelection = false;
  RaceSequenceManager* sequence = world.MakeSequence();
  sequence->current(RaceSequence::COUNTDOWN);
  sequence->current(RaceSequence::DRIVE);
  sequence->current(RaceSequence::RESULTS);
  Object::DestroyImmediate(sequence->gameObject());
  EXPECT_TRUE(world.analytics->Events().empty());
}

// GoToNext asks for the state one number higher. UNLOAD is 6, so 7 is refused with a log line and
// the state stays.
TEST_F(RaceStates, NoStateFollowsUnload) {
  RaceSequenceManager* sequence = world.MakeSequence();
  sequence->current(RaceSequence::UNLOAD);
  LogCapture log;
  sequence->GoToNext();
  EXPECT_EQ(sequence->current(), RaceSequence::UNLOAD);
  EXPECT_TRUE(log.Contains("Race state 7 does not exist; staying in UNLOAD"));
}

}  // namespace
}  // namespace game
