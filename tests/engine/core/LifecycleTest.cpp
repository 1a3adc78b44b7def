/*
 * Checks when the engine calls each hook of a component, and how activation, enabling, reparenting
 * and destruction change that. A test builds objects, attaches recorders that write into the
 * fixture's journal, steps the loop with Frames, then compares the journal with an exact list, so
 * a missing, extra or misplaced hook fails. Take empties the journal, so an expectation covers
 * just what was written since the previous Take, and a bare Take drops setup entries. Behaviour
 * inside a hook is injected through the recorder's std::function members.
 */
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "tests/engine/core/LifecycleRecorder.h"

#include <gtest/gtest.h>

#include <memory>

namespace engine {
namespace {
using testing::AddRecorder;
using testing::Journal;
using testing::Recorder;
using Entries = std::vector<std::string>;

class Lifecycle : public ::testing::Test {
 protected:
  // The engine has to exist before a test body runs, since Object::Create gives null without one.
  void SetUp() override {
    engine = std::make_unique<Engine>();
    Time::SetFixedDeltaTime(1000.0f);  // no fixed steps unless a test asks for them
  }
  void Frames(int n) { engine->loop().RunFrames(n); }

  // Declared before the engine so that it is destroyed after it: tearing the engine down runs
  // OnDisable and OnDestroy on live recorders, and those still write here.
  Journal journal;
  std::unique_ptr<Engine> engine;
};

TEST_F(Lifecycle, HooksRunInTheDocumentedOrderAcrossFramesAndShutdown) {
  // A frame adds about 0.0167 s: one step leaves 0.0067, the next frame brings that to 0.0233,
  // which gives two steps and leaves 0.0033.
  Time::SetFixedDeltaTime(0.01f);  // 1/60 s frames: one fixed step in the first frame, two in the second
  Object* o = Object::Create("a");
  AddRecorder(o, journal, "a");
  EXPECT_EQ(journal.Take(), (Entries{"a.Awake", "a.OnEnable"}));
  Frames(2);
  EXPECT_EQ(journal.Take(), (Entries{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate",  //
                                     "a.FixedUpdate", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
  // Reset by hand, not left to the fixture, so the hooks that run during shutdown can still be
  // compared.
  engine.reset();
  EXPECT_EQ(journal.Take(), (Entries{"a.OnDisable", "a.OnDestroy"}));
}

TEST_F(Lifecycle, ComponentAddedDuringUpdateStartsNextFrameBeforeItsFirstUpdate) {
  Object* o = Object::Create("a");
  Recorder* a = AddRecorder(o, journal, "a");
  Frames(1);
  journal.Take();
  a->onUpdate = [&](Recorder& self) {
    AddRecorder(Object::Create("b"), journal, "b");
    // This stays last because it destroys the running closure and its captures. Without it, the
    // second frame would add another "b".
    self.onUpdate = nullptr;
  };
  Frames(2);
  // "b" wakes inside AddComponent but gets no LateUpdate in that frame, because it has not
  // started. Its Start then comes ahead of every Update of the next frame.
  EXPECT_EQ(journal.Take(), (Entries{"a.Update", "b.Awake", "b.OnEnable", "a.LateUpdate",  //
                                     "b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(Lifecycle, ComponentAddedDuringAFixedStepStartsBeforeThisFramesUpdate) {
  // Step and frame are equally long, so the single frame holds exactly one fixed step.
  Time::SetFixedDeltaTime(1.0f / 60.0f);
  Recorder* a = AddRecorder(Object::Create("a"), journal, "a");
  a->onFixedUpdate = [&](Recorder& self) {
    AddRecorder(Object::Create("b"), journal, "b");
    self.onFixedUpdate = nullptr;
  };
  journal.Take();
  Frames(1);
  // "b" misses the fixed step that created it, yet a round of Start calls runs between the fixed
  // steps and Update, so it takes part in the rest of the frame.
  EXPECT_EQ(journal.Take(), (Entries{"a.Start", "a.FixedUpdate", "b.Awake", "b.OnEnable", "b.Start", "a.Update",
                                     "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrame) {
  Recorder* a = AddRecorder(Object::Create("a"), journal, "a");
  Object* b = Object::Create("b");
  AddRecorder(b, journal, "b");
  Frames(1);
  journal.Take();
  Ref<Object> bRef = b;
  a->onUpdate = [&](Recorder& self) {
    // Only marks "b": its own Update and LateUpdate still follow in this frame, and its last two
    // hooks come after every LateUpdate.
    Object::Destroy(b);
    EXPECT_TRUE(bRef);  // still there for the rest of the frame
    self.onUpdate = nullptr;
  };
  Frames(1);
  EXPECT_EQ(journal.Take(), (Entries{"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate", "b.OnDisable", "b.OnDestroy"}));
  EXPECT_FALSE(bRef);
  EXPECT_EQ(Object::Find("b"), nullptr);
}

TEST_F(Lifecycle, DestroyImmediateTakesEffectAtOnce) {
  Recorder* a = AddRecorder(Object::Create("a"), journal, "a");
  Object* b = Object::Create("b");
  AddRecorder(b, journal, "b");
  Frames(1);
  journal.Take();
  Ref<Object> bRef = b;
  a->onUpdate = [&](Recorder& self) {
    // "b" comes after "a" in the update order, so it is removed while its turn is still pending.
    // The running pass has to skip it, hence no "b.Update" in the list.
    Object::DestroyImmediate(b);
    EXPECT_FALSE(bRef);
    self.onUpdate = nullptr;
  };
  Frames(1);
  EXPECT_EQ(journal.Take(), (Entries{"a.Update", "b.OnDisable", "b.OnDestroy", "a.LateUpdate"}));
}

TEST_F(Lifecycle, DestroyWithDelayWaitsForScaledTime) {
  Object* o = Object::Create("a");
  Ref<Object> ref = o;
  Object::Destroy(o, 0.1f);  // six frames of 1/60 s
  // Five frames make about 0.083 s, short of the delay; the sixth reaches it.
  Frames(5);
  EXPECT_TRUE(ref);
  Frames(1);
  EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, DestroyingAnObjectDisablesTheWholeSubtreeBeforeAnyOnDestroy) {
  Object* parent = Object::Create("p");
  Object* child = Object::Create("c");
  child->transform()->SetParent(parent->transform());
  AddRecorder(parent, journal, "p");
  AddRecorder(child, journal, "c");
  journal.Take();
  Ref<Object> childRef = child;
  Object::DestroyImmediate(parent);
  // Disabling walks the whole tree, parent first, before the first OnDestroy, so no OnDestroy runs
  // while another part of the subtree is still enabled.
  EXPECT_EQ(journal.Take(), (Entries{"p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"}));
  EXPECT_FALSE(childRef);
}

TEST_F(Lifecycle, ObjectCreatedAndDestroyedInTheSameFrameGetsAwakeAndOnDestroyButNoStart) {
  Recorder* a = AddRecorder(Object::Create("a"), journal, "a");
  Frames(1);
  journal.Take();
  a->onUpdate = [&](Recorder& self) {
    Object* temp = Object::Create("t");
    AddRecorder(temp, journal, "t");
    // The deferred destroy is carried out at the end of this frame, before the next round of Start
    // calls, so "t" never starts. OnEnable is still paired with OnDisable.
    Object::Destroy(temp);
    self.onUpdate = nullptr;
  };
  Frames(2);
  EXPECT_EQ(journal.Take(), (Entries{"a.Update", "t.Awake", "t.OnEnable", "a.LateUpdate", "t.OnDisable", "t.OnDestroy",
                                     "a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, ComponentUnderAnInactiveParentWaitsForActivationForAwake) {
  Object* parent = Object::Create("p");
  parent->SetActive(false);
  Object* child = Object::Create("c");
  child->transform()->SetParent(parent->transform());
  AddRecorder(child, journal, "c");
  // activeSelf is the object's own flag, which the parent does not touch; activeInHierarchy also
  // needs every ancestor to be active.
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  Frames(1);
  EXPECT_TRUE(journal.Take().empty());

  // Activation runs the postponed Awake and then OnEnable inside SetActive, with no frame needed.
  // Start still waits for the next frame.
  parent->SetActive(true);
  EXPECT_EQ(journal.Take(), (Entries{"c.Awake", "c.OnEnable"}));
  Frames(1);
  EXPECT_EQ(journal.Take(), (Entries{"c.Start", "c.Update", "c.LateUpdate"}));

  parent->SetActive(false);
  EXPECT_EQ(journal.Take(), (Entries{"c.OnDisable"}));
  Frames(1);
  EXPECT_TRUE(journal.Take().empty());
  parent->SetActive(true);
  Frames(1);
  EXPECT_EQ(journal.Take(), (Entries{"c.OnEnable", "c.Update", "c.LateUpdate"}));  // Start only once
}

TEST_F(Lifecycle, ReparentingUnderAnInactiveObjectDisables) {
  Object* inactive = Object::Create("off");
  inactive->SetActive(false);
  Object* o = Object::Create("o");
  AddRecorder(o, journal, "o");
  journal.Take();
  // SetParent re-evaluates the active state at once, so moving under an inactive object and back
  // to the root fires the hooks without SetActive being called on "o".
  o->transform()->SetParent(inactive->transform());
  EXPECT_FALSE(o->activeInHierarchy());
  EXPECT_EQ(journal.Take(), (Entries{"o.OnDisable"}));
  o->transform()->SetParent(nullptr);
  EXPECT_TRUE(o->activeInHierarchy());
  EXPECT_EQ(journal.Take(), (Entries{"o.OnEnable"}));
}

TEST_F(Lifecycle, DisabledComponentSkipsUpdatesAndStartsWhenFirstEnabled) {
  Object* o = Object::Create("a");
  Recorder* a = AddRecorder(o, journal, "a");
  // Awake and OnEnable have already run inside AddComponent, so disabling adds OnDisable but comes
  // early enough to hold back Start.
  a->SetEnabled(false);
  EXPECT_EQ(journal.Take(), (Entries{"a.Awake", "a.OnEnable", "a.OnDisable"}));
  EXPECT_FALSE(a->isActiveAndEnabled());
  Frames(2);
  EXPECT_TRUE(journal.Take().empty());
  a->SetEnabled(true);
  Frames(1);
  EXPECT_EQ(journal.Take(), (Entries{"a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
  a->SetEnabled(true);  // no change, no hook
  EXPECT_TRUE(journal.Take().empty());
}

TEST_F(Lifecycle, ComponentDisablingAnotherMidPhaseStopsItsUpdateThisFrame) {
  Recorder* a = AddRecorder(Object::Create("a"), journal, "a");
  Recorder* b = AddRecorder(Object::Create("b"), journal, "b");
  Frames(1);
  journal.Take();
  a->onUpdate = [&](Recorder& self) {
    // "b" is disabled after the pass has begun but before its turn, so the enabled state must be
    // checked per call and not once per phase.
    b->SetEnabled(false);
    self.onUpdate = nullptr;
  };
  Frames(1);
  EXPECT_EQ(journal.Take(), (Entries{"a.Update", "b.OnDisable", "a.LateUpdate"}));
}

TEST_F(Lifecycle, ComponentDestroyedAloneLeavesItsObject) {
  Object* o = Object::Create("a");
  Recorder* a = AddRecorder(o, journal, "a");
  journal.Take();
  Object::Destroy(a);
  // The deferred destroy leaves the component attached until the frame ends, so it even gets its
  // Start and Update first. The lookup by Recorder finds the derived JournalRecorder.
  EXPECT_EQ(o->GetComponent<Recorder>(), a);
  Frames(1);
  EXPECT_EQ(journal.Take(), (Entries{"a.Start", "a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
  EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
  EXPECT_NE(Object::Find("a"), nullptr);
}

TEST_F(Lifecycle, DestroyingTheTransformIsRefused) {
  Object* o = Object::Create("a");
  Ref<Object> ref = o;
  LogCapture log;
  // Both the immediate and the deferred route must refuse. The frame gives the deferred one its
  // chance to act, and the count of 2 is one message per call.
  Object::DestroyImmediate(o->transform());
  Object::Destroy(o->transform());
  Frames(1);
  EXPECT_EQ(log.Count("The Transform of \"a\" cannot be destroyed; destroy the object instead"), 2);
  EXPECT_TRUE(ref);
  EXPECT_NE(o->transform(), nullptr);
}

TEST_F(Lifecycle, ComponentThatDestroysItsOwnObjectInUpdateDoesNotStopTheOthers) {
  Recorder* a = AddRecorder(Object::Create("a"), journal, "a");
  AddRecorder(Object::Create("b"), journal, "b");
  Frames(1);
  journal.Take();
  // "a" is torn down inside its own Update, so its last hooks are nested there. The closure
  // touches nothing after the call, as its recorder may be gone.
  a->onUpdate = [](Recorder& self) { Object::DestroyImmediate(self.gameObject()); };
  Frames(1);
  EXPECT_EQ(journal.Take(), (Entries{"a.Update", "a.OnDisable", "a.OnDestroy", "b.Update", "b.LateUpdate"}));
}

TEST_F(Lifecycle, SiblingsStayFindableInEachOthersOnDestroyWhileTheirObjectGoes) {
  struct Body : Component {};
  struct Shape : Component {
    bool* seen = nullptr;
    // Reads through the pointer without a check, so it must be set before the object is destroyed.
    // A flag that starts false turns true only if the sibling is still found.
    void OnDestroy() override { *seen = GetComponent<Body>() != nullptr; }
  };
  bool seen = false;
  Object* o = Object::Create("o");
  o->AddComponent<Body>();
  o->AddComponent<Shape>()->seen = &seen;
  Object::DestroyImmediate(o);
  EXPECT_TRUE(seen);
}

TEST_F(Lifecycle, ObjectDestroyedAtOnceFromItsOwnOnDisableGoesAtTheFramesEnd) {
  Object* parent = Object::Create("p");
  Object* child = Object::Create("c");
  child->transform()->SetParent(parent->transform());
  Recorder* c = AddRecorder(child, journal, "c");
  AddRecorder(child, journal, "c2");
  // Captures the pointer by value. OnDisable fires only once here, since the later destruction
  // finds the component already disabled.
  c->onDisable = [parent](Recorder&) { Object::DestroyImmediate(parent); };
  Ref<Object> parentRef = parent;
  journal.Take();
  parent->SetActive(false);  // walks the child's components while the first one destroys the tree
  EXPECT_TRUE(parentRef);
  // The immediate destroy is put off while the walk is under way, so "c2" still gets its OnDisable
  // and the parent stays alive until the frame ends.
  EXPECT_EQ(journal.Take(), (Entries{"c.OnDisable", "c2.OnDisable"}));
  Frames(1);
  EXPECT_FALSE(parentRef);
  EXPECT_EQ(journal.Take(), (Entries{"c.OnDestroy", "c2.OnDestroy"}));
}

TEST_F(Lifecycle, AwakeThatDeactivatesItsObjectGetsNoOnEnable) {
  Object* o = Object::Create("a");
  struct Shy : Recorder {
    void Awake() override {
      Recorder::Awake();
      // Runs inside AddComponent, before it returns, so the caller receives a component whose
      // object is already inactive. The journal is null here and Recorder::Awake writes nothing.
      gameObject()->SetActive(false);
    }
  };
  auto* shy = o->AddComponent<Shy>();
  EXPECT_FALSE(o->activeSelf());
  EXPECT_FALSE(shy->isActiveAndEnabled());
}

}  // namespace
}  // namespace engine
