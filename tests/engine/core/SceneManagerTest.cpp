/*
 * Checks loading, unloading and activating scenes through the order of hooks and scene events.
 * Builders registered in the fixture create one recording object per scene, and listeners add the
 * manager's events to the same journal, so a single list shows how the two interleave. Loads asked
 * for between frames act at once, while those asked for during a frame and asynchronous ones
 * finish at a frame's end. Tests often load a starting scene and empty the journal before the step
 * they check, to leave the setup out of the comparison.
 */
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "tests/engine/core/LifecycleRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {
using testing::AddRecorder;
using testing::Journal;
using testing::Recorder;
using Entries = std::vector<std::string>;

// Scenes "Boot" (0), "Garage_Scene" (1) and "Race" (2), each with one object named after the scene
// that records its hooks, and a journal of the scene events.
class Scenes : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::SetFixedDeltaTime(1000.0f);  // keep fixed steps out of the journals
    // Index 3 and up stay free for scenes that a test registers itself.
    for (const auto& [name, index] : {std::pair<std::string, int>{"Boot", 0}, {"Garage_Scene", 1}, {"Race", 2}}) {
      // The builder runs long after this loop has ended, so it holds its own copy of the name and
      // not a reference to the loop's element.
      SceneManager::RegisterScene(name, index, [this, name = name](Scene&) {
        AddRecorder(Object::Create(name + "Object"), journal, name);
      });
    }
    SceneManager::sceneLoaded().Add([this](Scene* s, LoadSceneMode mode) {
      journal.entries.push_back("sceneLoaded(" + s->name() + (mode == LoadSceneMode::Single ? ",Single)" : ",Additive)"));
    });
    // The previous scene may already be unloaded here, as in a single load. Reading its name still
    // works because a scene's record stays valid after the unload.
    SceneManager::activeSceneChanged().Add([this](Scene* previous, Scene* next) {
      journal.entries.push_back("activeSceneChanged(" + previous->name() + "," + next->name() + ")");
    });
    SceneManager::sceneUnloaded().Add([this](Scene* s) { journal.entries.push_back("sceneUnloaded(" + s->name() + ")"); });
  }
  void Frames(int n) { engine.loop().RunFrames(n); }

  Journal journal;  // outlives the engine, whose shutdown still writes to it
  Engine engine;
};

// The engine begins with an active scene called "Untitled", which the first load replaces. The old
// scene is gone before the new one is built, and sceneLoaded comes last, when the new scene is
// already active. Start is not part of the load: it waits for the next frame.
TEST_F(Scenes, SingleLoadBetweenFramesReplacesEverySceneAtOnce) {
  ASSERT_TRUE(SceneManager::LoadScene(0));
  EXPECT_EQ(journal.Take(), (Entries{"sceneUnloaded(Untitled)", "Boot.Awake", "Boot.OnEnable",
                                     "activeSceneChanged(Untitled,Boot)", "sceneLoaded(Boot,Single)"}));
  Frames(1);
  EXPECT_EQ(journal.Take(), (Entries{"Boot.Start", "Boot.Update", "Boot.LateUpdate"}));
  ASSERT_TRUE(SceneManager::LoadScene("Garage_Scene"));
  EXPECT_EQ(journal.Take(), (Entries{"Boot.OnDisable", "Boot.OnDestroy", "sceneUnloaded(Boot)", "Garage_Scene.Awake",
                                     "Garage_Scene.OnEnable", "activeSceneChanged(Boot,Garage_Scene)",
                                     "sceneLoaded(Garage_Scene,Single)"}));
  EXPECT_EQ(SceneManager::sceneCount(), 1);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Garage_Scene");
  EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex(), 1);
  // The old scene's objects can no longer be found by name once the call returns.
  EXPECT_EQ(Object::Find("BootObject"), nullptr);
}

TEST_F(Scenes, AsyncLoadReportsProgressOverThreeFramesAndActivatesAtTheThirdFramesEnd) {
  SceneManager::LoadScene("Boot");
  Frames(1);
  journal.Take();
  // The load is spread over three frames, during which Boot goes on updating. The swap follows the
  // third LateUpdate, so Garage_Scene gets its Start and first Update in the fourth frame.
  AsyncOperationPtr op = SceneManager::LoadSceneAsync("Garage_Scene", LoadSceneMode::Single);
  ASSERT_NE(op, nullptr);
  int completedCalls = 0;
  // Called after sceneLoaded, with isDone already true, so a handler can rely on the new scene
  // being in place.
  op->completed.Add([&](AsyncOperation* done) {
    ++completedCalls;
    EXPECT_TRUE(done->isDone());
    journal.entries.push_back("completed");
  });
  EXPECT_FLOAT_EQ(op->progress(), 0.0f);
  std::vector<float> progress;
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(op->isDone());
    Frames(1);
    progress.push_back(op->progress());
  }
  // Compared exactly, so the progress steps must be these very float values and not sums that
  // drift by a rounding error.
  EXPECT_EQ(progress, (std::vector<float>{0.3f, 0.6f, 1.0f}));
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(completedCalls, 1);
  EXPECT_EQ(journal.Take(), (Entries{"Boot.Update", "Boot.LateUpdate", "Boot.Update", "Boot.LateUpdate", "Boot.Update",
                                     "Boot.LateUpdate", "Boot.OnDisable", "Boot.OnDestroy", "sceneUnloaded(Boot)",
                                     "Garage_Scene.Awake", "Garage_Scene.OnEnable", "activeSceneChanged(Boot,Garage_Scene)",
                                     "sceneLoaded(Garage_Scene,Single)", "completed"}));
  Frames(1);
  EXPECT_EQ(journal.Take(), (Entries{"Garage_Scene.Start", "Garage_Scene.Update", "Garage_Scene.LateUpdate"}));
}

TEST_F(Scenes, HeldBackActivationWaitsAtNinetyPercentUntilAllowed) {
  AsyncOperationPtr op = SceneManager::LoadSceneAsync("Race", LoadSceneMode::Additive);
  // Set before the first frame, so the operation never gets past 0.9 while the flag is false,
  // however many frames run.
  op->allowSceneActivation = false;
  Frames(6);
  // Exact on purpose: EXPECT_FLOAT_EQ would accept neighbouring floats. 0.9f times 100 rounds to
  // 90, but the next float below gives about 89.99999, which the cast cuts to 89.
  EXPECT_EQ(op->progress(), 0.9f);
  EXPECT_EQ(static_cast<int>(op->progress() * 100.0f), 90);  // a percentage display reads 90, not 89
  EXPECT_FALSE(op->isDone());
  // A scene held back is not yet among the loaded ones, so looking it up by name gives null.
  EXPECT_EQ(SceneManager::GetSceneByName("Race"), nullptr);
  op->allowSceneActivation = true;
  // The loading itself is finished, so one frame is enough to activate the scene.
  Frames(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_NE(SceneManager::GetSceneByName("Race"), nullptr);
}

TEST_F(Scenes, OperationsCompleteOneAtATimeInTheOrderAsked) {
  SceneManager::LoadScene("Boot");
  journal.Take();
  AsyncOperationPtr first = SceneManager::LoadSceneAsync("Garage_Scene", LoadSceneMode::Additive);
  AsyncOperationPtr second = SceneManager::LoadSceneAsync("Race", LoadSceneMode::Additive);
  // The second load does not advance while the first is under way, so two loads of three frames
  // each need six in all.
  Frames(3);
  EXPECT_TRUE(first->isDone());
  EXPECT_FLOAT_EQ(second->progress(), 0.0f);
  Frames(3);
  EXPECT_TRUE(second->isDone());
  Entries loaded;
  // Keeps just the entries that start with "sceneLoaded"; rfind with position 0 can match only at
  // the start of the string.
  for (const std::string& e : journal.Take())
    if (e.rfind("sceneLoaded", 0) == 0) loaded.push_back(e);
  EXPECT_EQ(loaded, (Entries{"sceneLoaded(Garage_Scene,Additive)", "sceneLoaded(Race,Additive)"}));
}

TEST_F(Scenes, AdditiveLoadKeepsTheActiveSceneAndItsObjects) {
  SceneManager::LoadScene("Boot");
  journal.Take();
  SceneManager::LoadScene("Race", LoadSceneMode::Additive);
  // Neither sceneUnloaded nor activeSceneChanged appears, since Boot stays loaded and active.
  EXPECT_EQ(journal.Take(), (Entries{"Race.Awake", "Race.OnEnable", "sceneLoaded(Race,Additive)"}));
  EXPECT_EQ(SceneManager::sceneCount(), 2);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Boot");
  Object* raceObject = Object::Find("RaceObject");
  ASSERT_NE(raceObject, nullptr);
  // The builder's objects belong to the scene being loaded, although another scene is active at
  // the time.
  EXPECT_EQ(raceObject->scene(), SceneManager::GetSceneByName("Race"));
  EXPECT_NE(Object::Find("BootObject"), nullptr);
  // Scenes are indexed in the order they were loaded: Boot is 0 and Race is 1.
  EXPECT_EQ(SceneManager::GetSceneAt(1)->name(), "Race");
  // Objects made outside a builder go into the active scene.
  EXPECT_EQ(Object::Create("loose")->scene()->name(), "Boot");
}

TEST_F(Scenes, SingleLoadKeepsDontDestroyOnLoadObjects) {
  SceneManager::LoadScene("Boot");
  Object* keeper = Object::Find("BootObject");
  Object* child = Object::Create("child");
  child->transform()->SetParent(keeper->transform());
  Object::DontDestroyOnLoad(child);  // takes the whole root along
  journal.Take();
  SceneManager::LoadScene("Garage_Scene");
  // The same pointer is found again, so the object was kept and not rebuilt.
  EXPECT_EQ(Object::Find("BootObject"), keeper);
  EXPECT_EQ(keeper->scene(), SceneManager::DontDestroyOnLoadScene());
  EXPECT_EQ(child->scene(), SceneManager::DontDestroyOnLoadScene());
  EXPECT_EQ(keeper->scene()->name(), "DontDestroyOnLoad");
  // The scene that holds the kept objects is not counted, and it cannot be made active either.
  EXPECT_EQ(SceneManager::sceneCount(), 1);
  EXPECT_FALSE(SceneManager::SetActiveScene(SceneManager::DontDestroyOnLoadScene()));
  const Entries entries = journal.Take();
  EXPECT_EQ(std::count(entries.begin(), entries.end(), "Boot.OnDestroy"), 0);
}

TEST_F(Scenes, UnloadingTheActiveSceneActivatesTheNextAndTheLastSceneStays) {
  SceneManager::LoadScene("Boot");
  SceneManager::LoadScene("Race", LoadSceneMode::Additive);
  // Fetched while the scene is loaded, to look at the record after the unload.
  Scene* boot = SceneManager::GetSceneByName("Boot");
  journal.Take();
  AsyncOperationPtr op = SceneManager::UnloadSceneAsync("Boot");
  ASSERT_NE(op, nullptr);
  Frames(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_FALSE(boot->isLoaded());  // the record stays valid after the unload
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Race");
  const Entries entries = journal.Take();
  // The frame's Start and update entries of both scenes come first; the unload happens at the
  // frame's end and leaves the last four. The active scene changes only after the old one is
  // unloaded.
  const Entries tail(entries.end() - 4, entries.end());
  EXPECT_EQ(tail, (Entries{"Boot.OnDisable", "Boot.OnDestroy", "sceneUnloaded(Boot)", "activeSceneChanged(Boot,Race)"}));

  LogCapture log;
  // Refused at the call itself, with a null operation and a logged reason, so callers must check
  // the result before using it.
  EXPECT_EQ(SceneManager::UnloadSceneAsync("Race"), nullptr);
  EXPECT_EQ(log.Count("Scene \"Race\" cannot be unloaded: it is the last loaded scene"), 1);
  EXPECT_EQ(SceneManager::UnloadSceneAsync("Boot"), nullptr);
  EXPECT_EQ(log.Count("Scene \"Boot\" cannot be unloaded: it is not loaded"), 1);
}

TEST_F(Scenes, LoadAskedDuringAFrameWaitsForTheFramesEnd) {
  SceneManager::LoadScene("Boot");
  Frames(1);
  auto* boot = Object::Find("BootObject")->GetComponent<Recorder>();
  // The request comes from inside Update, yet Boot still gets its LateUpdate: replacing the scene
  // at once would destroy the object whose hook is running.
  boot->onUpdate = [](Recorder& self) {
    SceneManager::LoadScene("Garage_Scene");
    self.onUpdate = nullptr;
  };
  journal.Take();
  Frames(1);
  EXPECT_EQ(journal.Take(), (Entries{"Boot.Update", "Boot.LateUpdate", "Boot.OnDisable", "Boot.OnDestroy",
                                     "sceneUnloaded(Boot)", "Garage_Scene.Awake", "Garage_Scene.OnEnable",
                                     "activeSceneChanged(Boot,Garage_Scene)", "sceneLoaded(Garage_Scene,Single)"}));
}

TEST_F(Scenes, UnknownScenesAreRefusedWithALoggedError) {
  LogCapture log;
  EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
  EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
  EXPECT_FALSE(SceneManager::LoadScene(42));
  // The immediate and the asynchronous load log the same text, hence two. The lookup by index has
  // a message of its own.
  EXPECT_EQ(log.Count("Scene \"Nowhere\" cannot be loaded: it is not registered"), 2);
  EXPECT_EQ(log.Count("No scene has build index 42"), 1);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Untitled");
}

TEST_F(Scenes, BuilderValuesAreInPlaceBeforeAwake) {
  struct Speedy : Component {
    float speed = 1.0f;
    float seenInAwake = 0.0f;
    // Awake has to wait until the builder has returned. If it ran inside AddComponent, it would
    // see the default 1 and not the 42 assigned just after.
    void Awake() override { seenInAwake = speed; }
  };
  SceneManager::RegisterScene("Tuned", 3, [](Scene&) { Object::Create("car")->AddComponent<Speedy>()->speed = 42.0f; });
  SceneManager::LoadScene("Tuned");
  EXPECT_FLOAT_EQ(Object::FindObjectOfType<Speedy>()->seenInAwake, 42.0f);
}

TEST_F(Scenes, LogsOneLinePerLoad) {
  LogCapture log;
  SceneManager::LoadScene("Boot");
  SceneManager::LoadScene("Race", LoadSceneMode::Additive);
  // Compares the full list of texts, so any additional line logged during the loads would fail the
  // test.
  EXPECT_EQ(log.Texts(), (std::vector<std::string>{"Loaded scene \"Boot\" (single)", "Loaded scene \"Race\" (additive)"}));
}

}  // namespace
}  // namespace engine
