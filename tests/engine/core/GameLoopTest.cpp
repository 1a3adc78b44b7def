/*
 * Checks the order of work within a frame, the clocks that frames advance, and the lifetime of
 * engines and their systems. Test systems and recorder components write a line into a shared
 * Journal from each hook, and the tests compare the lines with the expected sequence. Frames last
 * a fixed 1/60 s unless a test changes the settings, so step counts and times can be worked out
 * exactly. Engine, Time and MainThreadQueue are reached through static calls, so the shutdown test
 * also checks that nothing carries over to the next engine.
 */
#include "engine/core/Engine.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "tests/engine/core/LifecycleRecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {
using testing::AddRecorder;
using testing::Journal;
using Entries = std::vector<std::string>;

class JournalSystem : public EngineSystem {
 public:
  // The journal is held by reference, so it has to outlive the engine that owns this system.
  JournalSystem(Journal& journal, std::string label) : journal_(journal), label_(std::move(label)) {}
  void OnFrameStart() override { journal_.Write(label_, "FrameStart"); }
  void OnFixedStep() override { journal_.Write(label_, "FixedStep"); }
  void OnFixedStepContacts() override { journal_.Write(label_, "Contacts"); }
  void OnUpdate() override { journal_.Write(label_, "Update"); }
  void OnLateUpdate() override { journal_.Write(label_, "LateUpdate"); }
  void OnDraw() override { journal_.Write(label_, "Draw"); }
  void OnEndOfFrame() override { journal_.Write(label_, "EndOfFrame"); }

 protected:
  Journal& journal_;
  std::string label_;
};

class Loop : public ::testing::Test {
 protected:
  void Frames(int n) { engine.loop().RunFrames(n); }
  // Declared before the engine so that it is destroyed after it: recorders still write their last
  // entries while the engine shuts down.
  Journal journal;
  Engine engine;
};

TEST_F(Loop, OneTickRunsPhasesAndSystemsInTheDocumentedOrder) {
  // With the step as long as the frame, exactly one fixed step falls into the tick.
  Time::SetFixedDeltaTime(1.0f / 60.0f);
  // Added out of order: systems run by their order number.
  engine.loop().AddSystem(std::make_unique<JournalSystem>(journal, "physics"), SystemOrder::Physics);
  engine.loop().AddSystem(std::make_unique<JournalSystem>(journal, "input"), SystemOrder::Input);
  AddRecorder(Object::Create("c"), journal, "c");
  MainThreadQueue::Post([&] { journal.entries.push_back("posted"); });
  // Empties the journal, so that what was written while setting up does not show in the frame's
  // entries.
  journal.Take();
  Frames(1);
  // Posted work comes first. Within a phase components run before systems, and all systems finish
  // their fixed step before the first contacts hook is called.
  EXPECT_EQ(journal.Take(),
            (Entries{"posted", "input.FrameStart", "physics.FrameStart", "c.Start", "c.FixedUpdate", "input.FixedStep",
                     "physics.FixedStep", "input.Contacts", "physics.Contacts", "c.Update", "input.Update",
                     "physics.Update", "c.LateUpdate", "input.LateUpdate", "physics.LateUpdate", "input.Draw",
                     "physics.Draw", "input.EndOfFrame", "physics.EndOfFrame"}));
  EXPECT_NE(engine.loop().GetSystem<JournalSystem>(), nullptr);
}

TEST_F(Loop, FixedStepsFollowAccumulatedScaledTime) {
  struct Counter : Component {
    int steps = 0;
    float seenDelta = 0.0f;
    void FixedUpdate() override {
      ++steps;
      // Inside FixedUpdate deltaTime gives the fixed step, 0.02, and not the frame's 1/60.
      seenDelta = Time::deltaTime();
      EXPECT_TRUE(Time::inFixedTimeStep());
    }
  };
  Counter* counter = Object::Create("c")->AddComponent<Counter>();
  Frames(60);  // one second at the default 0.02 s step
  // 60 frames of 1/60 s make one second, and 1 / 0.02 = 50 steps.
  EXPECT_EQ(counter->steps, 50);
  EXPECT_FLOAT_EQ(counter->seenDelta, 0.02f);
  EXPECT_NEAR(Time::fixedTime(), 1.0f, 1e-4f);

  Time::SetTimeScale(0.0f);
  Frames(60);
  EXPECT_EQ(counter->steps, 50);

  Time::SetTimeScale(2.0f);
  Frames(60);
  // At double speed the 60 frames hold two seconds of scaled time, so 100 steps join the 50; the
  // paused stretch left nothing to catch up on.
  EXPECT_EQ(counter->steps, 150);
}

TEST_F(Loop, ClocksAdvanceByTheFixedFrameTime) {
  Time::SetTimeScale(0.5f);
  Frames(120);
  EXPECT_EQ(Time::frameCount(), 120);
  // 120 frames of 1/60 s are two seconds unscaled and, at a scale of 0.5, one second of game time.
  EXPECT_NEAR(Time::unscaledTime(), 2.0f, 1e-4f);
  EXPECT_NEAR(Time::realtimeSinceStartup(), 2.0f, 1e-4f);  // headless and unpaced: the frame clock
  EXPECT_NEAR(Time::time(), 1.0f, 1e-4f);
  EXPECT_NEAR(Time::deltaTime(), 1.0f / 120.0f, 1e-6f);
  EXPECT_NEAR(Time::unscaledDeltaTime(), 1.0f / 60.0f, 1e-6f);
  EXPECT_NEAR(Time::smoothDeltaTime(), 1.0f / 120.0f, 1e-6f);
}

TEST_F(Loop, LongFramesAreCappedByTheMaximumDeltaTime) {
  engine.loop().settings().frameTime = 2.0;
  Frames(1);
  // Only the scaled delta is cut, to a third of a second; the unscaled one still tells the full
  // two seconds.
  EXPECT_NEAR(Time::deltaTime(), 1.0f / 3.0f, 1e-6f);
  EXPECT_NEAR(Time::unscaledDeltaTime(), 2.0f, 1e-6f);
}

TEST_F(Loop, BadClockSettingsAreRefused) {
  LogCapture log;
  Time::SetTimeScale(-1.0f);
  Time::SetFixedDeltaTime(0.0f);
  // A refused value leaves the former setting in place, here the defaults, and logs one line.
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
  EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
  EXPECT_EQ(log.Count("Time scale must be 0 or more, got -1"), 1);
  EXPECT_EQ(log.Count("Fixed time step must be more than 0, got 0"), 1);
}

TEST_F(Loop, QuitStopsTheLoopAfterThePresentFrame) {
  struct Quitter : Component {
    void Update() override {
      if (Time::frameCount() == 3) Engine::Quit();
    }
  };
  Object::Create("q")->AddComponent<Quitter>();
  // RunFrames returns the number of frames it ran. The third is finished and counted, and the
  // request stays in force, so the next call runs none.
  EXPECT_EQ(engine.loop().RunFrames(10), 3);
  EXPECT_TRUE(engine.loop().quitRequested());
  EXPECT_EQ(engine.loop().RunFrames(10), 0);
}

TEST_F(Loop, PacedLoopTakesAtLeastTheFrameTimeOfWallClock) {
  engine.loop().settings().frameTime = 0.005;
  engine.loop().settings().paceToRealTime = true;
  Frames(5);  // the first frame starts the clock; four paced gaps follow
  EXPECT_GE(Time::realtimeSinceStartup(), 0.02f - 1e-4f);
}

TEST_F(Loop, SecondEngineWhileOneLivesIsNotMadeCurrent) {
  LogCapture log;
  {
    Engine second;
    EXPECT_EQ(Engine::Current(), &engine);
  }
  // The second engine's destruction must not clear the current engine, since it never became that.
  EXPECT_EQ(Engine::Current(), &engine);
  EXPECT_EQ(log.Count("An engine already runs; the new one is not made current"), 1);
}

TEST_F(Loop, SystemAddedFromInsideAHookDoesNotMakeAnotherRunTwice) {
  // A service that installs itself lazily from inside another system's hook, ordered before it.
  struct Installer : JournalSystem {
    Installer(Journal& j, Engine& e) : JournalSystem(j, "late"), engine(e) {}
    void OnUpdate() override {
      JournalSystem::OnUpdate();
      // The new system sorts before the one now running and moves it one place on. A loop that
      // simply went on to the next index would meet "late" again and run it twice.
      if (!installed) engine.loop().AddSystem(std::make_unique<JournalSystem>(journal_, "early"), SystemOrder::Input);
      installed = true;
    }
    Engine& engine;
    bool installed = false;
  };
  engine.loop().AddSystem(std::make_unique<Installer>(journal, engine), SystemOrder::Render);
  Frames(1);
  Entries updates;
  // The dot in the suffix matters: without it LateUpdate entries would match as well.
  for (const std::string& entry : journal.Take())
    if (entry.ends_with(".Update")) updates.push_back(entry);
  // The newcomer misses the phase it was added in and takes its place, ahead of "late", from the
  // next frame.
  EXPECT_EQ(updates, (Entries{"late.Update"}));
  Frames(1);
  updates.clear();
  for (const std::string& entry : journal.Take())
    if (entry.ends_with(".Update")) updates.push_back(entry);
  EXPECT_EQ(updates, (Entries{"early.Update", "late.Update"}));
}

TEST_F(Loop, SystemLookupsFollowTheSystemsAddedAndCleared) {
  // Answers are remembered between lookups: each step below would show one kept too long.
  struct Derived : JournalSystem {
    using JournalSystem::JournalSystem;
  };
  struct Other : EngineSystem {};
  GameLoop& loop = engine.loop();
  // This lookup leaves a "none" behind that must be forgotten when a matching system is added.
  EXPECT_EQ(loop.GetSystem<JournalSystem>(), nullptr);  // asked for before there is one
  EXPECT_EQ(loop.GetSystem<Derived>(), nullptr);
  Other* other = loop.AddSystem(std::make_unique<Other>(), SystemOrder::Physics);
  EXPECT_EQ(loop.GetSystem<JournalSystem>(), nullptr);  // another type added
  Derived* derived = loop.AddSystem(std::make_unique<Derived>(journal, "d"), SystemOrder::Input);
  EXPECT_EQ(loop.GetSystem<JournalSystem>(), derived);  // found through its base
  EXPECT_EQ(loop.GetSystem<Derived>(), derived);
  EXPECT_EQ(loop.GetSystem<Other>(), other);
  EXPECT_EQ(loop.GetSystem<JournalSystem>(), derived);  // the remembered answer
  // The pointers to the earlier systems must not be followed after this.
  loop.ClearSystems();
  EXPECT_EQ(loop.GetSystem<JournalSystem>(), nullptr);
  EXPECT_EQ(loop.GetSystem<Other>(), nullptr);
  auto* fresh = loop.AddSystem(std::make_unique<JournalSystem>(journal, "j"), SystemOrder::Input);
  EXPECT_EQ(loop.GetSystem<JournalSystem>(), fresh);
  EXPECT_EQ(loop.GetSystem<Derived>(), nullptr);  // a base is not the derived type asked for
}

TEST(EngineShutdown, DestroysEveryObjectThenTheSystemsAndLeavesNoEngine) {
  struct Noting : EngineSystem {
    Journal* journal;
    explicit Noting(Journal* j) : journal(j) {}
    ~Noting() override { journal->entries.push_back("system.gone"); }
  };
  // Stands outside the engine's scope, so the entries written during its destruction can still be
  // read.
  Journal journal;
  {
    Engine engine;
    engine.loop().AddSystem(std::make_unique<Noting>(&journal), SystemOrder::Physics);
    Object* parent = Object::Create("p");
    AddRecorder(parent, journal, "p");
    Object* child = Object::Create("c");
    child->transform()->SetParent(parent->transform());
    AddRecorder(child, journal, "c");
    MainThreadQueue::Post([&] { journal.entries.push_back("stale work"); });
    journal.Take();
  }
  // Every object is disabled before the first is destroyed, parent ahead of child, and the systems
  // go last, so components can still reach them in OnDestroy. The posted work is absent: shutdown
  // does not run it.
  EXPECT_EQ(journal.Take(), (Entries{"p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy", "system.gone"}));
  EXPECT_EQ(Engine::Current(), nullptr);
  EXPECT_EQ(MainThreadQueue::Drain(), 0);  // work for a world that is gone is dropped
  // A new engine starts with no objects from the old one and a frame count of zero.
  Engine fresh;
  EXPECT_EQ(Object::Find("p"), nullptr);
  EXPECT_EQ(Time::frameCount(), 0);
}

}  // namespace
}  // namespace engine
