/*
 * Checks how objects and components are found, referenced, built from prefabs and visited. Most
 * tests use a fixture that owns an engine, build a small hierarchy and compare the pointers that
 * lookups return, with active state as the recurring filter. Prefab and scene tests register a
 * builder first and then ask for it by name. The last test runs without an engine and expects
 * logged errors in place of results.
 */
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/PrefabRegistry.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

// Empty components that serve as lookup targets. FrontWheel derives from Wheel, so a search for
// the base type has two kinds of match.
struct Wheel : Component {};
struct Engine3 : Component {};
struct FrontWheel : Wheel {};

std::vector<std::string> Names(const std::vector<Object*>& objects) {
  std::vector<std::string> out;
  for (Object* o : objects) out.push_back(o->name());
  return out;
}

class Objects : public ::testing::Test {
 protected:
  // Built afresh for each test and destroyed with the fixture, so objects need no cleanup in the
  // test bodies.
  Engine engine;
};

TEST_F(Objects, ComponentLookupsOnOneObjectSeeDerivedTypes) {
  Object* car = Object::Create("car");
  Wheel* plain = car->AddComponent<Wheel>();
  FrontWheel* front = car->AddComponent<FrontWheel>();
  EXPECT_EQ(car->GetComponent<Wheel>(), plain);
  EXPECT_EQ(car->GetComponent<FrontWheel>(), front);
  EXPECT_EQ(car->GetComponents<Wheel>(), (std::vector<Wheel*>{plain, front}));
  EXPECT_EQ(car->GetComponent<Engine3>(), nullptr);
  EXPECT_EQ(car->GetComponent<Transform>(), car->transform());
  EXPECT_EQ(plain->GetComponent<FrontWheel>(), front);
  // Removes just the first match, "plain"; the derived "front" also counts as a Wheel but stays.
  car->RemoveComponent<Wheel>();
  EXPECT_EQ(car->GetComponents<Wheel>(), (std::vector<Wheel*>{front}));
}

TEST_F(Objects, HierarchyLookupsSkipInactiveObjectsUnlessAsked) {
  Object* root = Object::Create("root");
  Object* mid = Object::Create("mid");
  Object* leaf = Object::Create("leaf");
  mid->transform()->SetParent(root->transform());
  leaf->transform()->SetParent(mid->transform());
  Engine3* rootEngine = root->AddComponent<Engine3>();
  // The leaf gets its wheel before mid does, so the results below show that order follows the
  // hierarchy and not the time of adding.
  Wheel* leafWheel = leaf->AddComponent<Wheel>();
  Wheel* midWheel = mid->AddComponent<Wheel>();

  EXPECT_EQ(leaf->GetComponentInParent<Engine3>(), rootEngine);
  EXPECT_EQ(root->GetComponentInChildren<Wheel>(), midWheel);  // depth first: mid before leaf
  EXPECT_EQ(root->GetComponentsInChildren<Wheel>(), (std::vector<Wheel*>{midWheel, leafWheel}));

  // This also makes the leaf inactive in the hierarchy, so neither wheel is visible from the root
  // by default.
  mid->SetActive(false);
  EXPECT_EQ(root->GetComponentInChildren<Wheel>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Wheel>(true), midWheel);
  EXPECT_EQ(root->GetComponentsInChildren<Wheel>(true).size(), 2u);
  EXPECT_EQ(leaf->GetComponentInParent<Engine3>(), rootEngine);  // the inactive leaf itself is skipped, root is active
  // The leaf and mid are both inactive and the root has no Wheel, so nothing is left. With true,
  // the search begins at the leaf itself and finds its own wheel.
  EXPECT_EQ(leaf->GetComponentInParent<Wheel>(), nullptr);
  EXPECT_EQ(leaf->GetComponentInParent<Wheel>(true), leafWheel);
}

TEST_F(Objects, FindByNameTagAndTypeSeeActiveObjectsAcrossLoadedScenes) {
  SceneManager::RegisterScene("Other", 1, [](Scene&) {
    Object* far = Object::Create("far");
    far->SetTag("Player");
    far->AddComponent<Wheel>();
  });
  Object* near = Object::Create("near");
  near->SetTag("Player");
  Object* hidden = Object::Create("hidden");
  hidden->SetTag("Player");
  hidden->AddComponent<Engine3>();
  hidden->SetActive(false);
  // Additive keeps "near" and "hidden" loaded. The builder has run by the time the call returns,
  // as the lookups follow without a frame in between.
  SceneManager::LoadScene("Other", LoadSceneMode::Additive);

  EXPECT_EQ(Object::Find("far")->scene()->name(), "Other");
  EXPECT_EQ(Object::Find("hidden"), nullptr);
  // "far" has the tag too; the object from the scene loaded first wins, the same order as in the
  // full list below.
  EXPECT_EQ(Object::FindWithTag("Player"), near);
  EXPECT_TRUE(near->CompareTag("Player"));
  EXPECT_EQ(Names(Object::FindGameObjectsWithTag("Player")), (std::vector<std::string>{"near", "far"}));
  EXPECT_EQ(Object::FindWithTag("Nobody"), nullptr);
  EXPECT_NE(Object::FindObjectOfType<Wheel>(), nullptr);
  EXPECT_EQ(Object::FindObjectOfType<Engine3>(), nullptr);
  EXPECT_NE(Object::FindObjectOfType<Engine3>(true), nullptr);
  EXPECT_EQ(Object::FindObjectsOfType<Wheel>().size(), 1u);
}

TEST_F(Objects, RefsTurnNullWhenTheTargetIsFreed) {
  Object* o = Object::Create("o");
  Wheel* w = o->AddComponent<Wheel>();
  Ref<Object> objectRef = o;
  Ref<Wheel> wheelRef = w;
  // A Ref to a derived type converts to a Ref to its base, and both follow the same target: they
  // turn null together once the component is freed.
  Ref<Component> asComponent = wheelRef;
  EXPECT_TRUE(IsAlive(objectRef));
  EXPECT_EQ(wheelRef.get(), w);
  EXPECT_TRUE(asComponent == wheelRef);
  Object::DestroyImmediate(w);
  EXPECT_FALSE(wheelRef);
  EXPECT_FALSE(asComponent);
  EXPECT_TRUE(objectRef);
  Object::DestroyImmediate(o);
  EXPECT_FALSE(objectRef);
  EXPECT_TRUE(objectRef == nullptr);
}

TEST_F(Objects, PrefabsBuildFreshTreesPlacedBeforeAwake) {
  struct Placed : Component {
    Vector3 seenInAwake;
    float grip = 0.0f;
    // Starts at -1 so the result tells the cases apart: -1 means Awake never ran, 0 that it ran
    // before the builder set grip, 0.8 that it ran after.
    float gripInAwake = -1.0f;
    void Awake() override {
      seenInAwake = transform()->position();
      gripInAwake = grip;
    }
  };
  PrefabRegistry::Register("Car", [] {
    Object* car = Object::Create("Car");
    // The value is set after AddComponent returns, so Awake has to be held back until the whole
    // tree is built and placed.
    car->AddComponent<Placed>()->grip = 0.8f;
    Object* wheel = Object::Create("Wheel");
    wheel->transform()->SetParent(car->transform(), false);
    wheel->transform()->SetLocalPosition({1, 0, 0});
    return car;
  });
  Object* parent = Object::Create("Spawn");
  parent->transform()->SetPosition({100, 0, 0});
  Object* a = Instantiate("Car", {5, 0, 5}, Quaternion::Euler(0, 90, 0), parent->transform());
  Object* b = Instantiate("Car", {-5, 0, 0}, Quaternion::identity);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->transform()->parent(), parent->transform());
  Placed* placed = a->GetComponent<Placed>();
  // The given position is in world space: the parent sits at x = 100 and the car is still at x =
  // 5.
  EXPECT_TRUE(Vector3::ApproxEqual(placed->seenInAwake, {5, 0, 5}, 1e-4f));
  EXPECT_FLOAT_EQ(placed->gripInAwake, 0.8f);
  // The wheel's local (1, 0, 0) turned 90 degrees about Y becomes (0, 0, -1); added to (5, 0, 5)
  // that gives (5, 0, 4).
  EXPECT_TRUE(Vector3::ApproxEqual(a->transform()->Find("Wheel")->position(), {5, 0, 4}, 1e-4f));
  EXPECT_TRUE(PrefabRegistry::Has("Car"));

  LogCapture log;
  EXPECT_EQ(Instantiate("Truck"), nullptr);
  EXPECT_EQ(log.Count("Prefab \"Truck\" cannot be instantiated: it is not registered"), 1);
}

// A hook overridden in an intermediate class must still be called for the leaf type.
struct Ticking : Component {
  int ticks = 0;
  void Update() override { ++ticks; }
};
// Overrides nothing itself, so a check limited to the leaf class would miss the inherited Update.
struct LeafTicking : Ticking {};
struct Silent : Component {};

class PrivateTicking : public Component {
 public:
  int ticks = 0;

 private:
  // Private here, but a virtual call made through Component still reaches it, since access is
  // checked on the type used for the call.
  void LateUpdate() override { ++ticks; }
};

TEST_F(Objects, UpdateReachesHooksOverriddenInAnIntermediateClassOrPrivately) {
  LeafTicking* leaf = Object::Create("leaf")->AddComponent<LeafTicking>();
  PrivateTicking* hidden = Object::Create("hidden")->AddComponent<PrivateTicking>();
  Object::Create("silent")->AddComponent<Silent>();
  engine.loop().RunFrames(3);
  EXPECT_EQ(leaf->ticks, 3);
  EXPECT_EQ(hidden->ticks, 3);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST_F(Objects, ForEachActiveComponentSkipsDisabledOnesAndSurvivesRemovalDuringTheVisit) {
  Object* o = Object::Create("o");
  Wheel* first = o->AddComponent<Wheel>();
  Wheel* disabled = o->AddComponent<Wheel>();
  Wheel* last = o->AddComponent<Wheel>();
  disabled->SetEnabled(false);
  std::vector<Component*> visited;
  o->ForEachActiveComponent([&](Component* c) {
    visited.push_back(c);
    // Removes a component whose turn is still to come, so the visit must notice the removal and
    // not hand out the dead pointer.
    if (c == first) o->RemoveComponent(last);
  });
  EXPECT_EQ(visited, (std::vector<Component*>{first}));
  EXPECT_EQ(o->componentCount(), 3);  // transform, first, disabled
  o->SetActive(false);
  visited.clear();
  o->ForEachActiveComponent([&](Component* c) { visited.push_back(c); });
  EXPECT_TRUE(visited.empty());
}

// Uses plain TEST, so no fixture creates an engine.
TEST(NoEngine, SceneAndObjectCallsLogAnErrorAndDoNothing) {
  LogCapture log;
  EXPECT_EQ(Object::Create("x"), nullptr);
  EXPECT_FALSE(SceneManager::LoadScene("Boot"));
  EXPECT_EQ(SceneManager::GetActiveScene(), nullptr);
  // sceneLoaded() must hand back something usable even now, since Add is called on its result. It
  // is the third scene call to log, after LoadScene and GetActiveScene.
  SceneManager::sceneLoaded().Add([](Scene*, LoadSceneMode) {});
  EXPECT_EQ(log.Count("No engine: objects need an engine::Engine"), 1);
  EXPECT_EQ(log.Count("No engine: scenes need an engine::Engine"), 3);
}

}  // namespace
}  // namespace engine
