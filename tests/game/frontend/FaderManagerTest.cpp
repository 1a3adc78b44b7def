// The screen fader stepped through the real frame loop at a fixed frame time of 1/8 s (1/32 s for
// flashes), so every instant below is a whole number of frames.
#include "game/frontend/FaderManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Screen.h"
#include "engine/log/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/frontend/FadeOut.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game {
namespace {

using namespace engine;

template <typename T>
T* Child(Object* parent, const std::string& name) {
  Object* object = Object::Create(name);
  object->transform()->SetParent(parent->transform());
  return object->AddComponent<T>();
}

class Fader : public ::testing::Test {
 protected:
  explicit Fader(double frameTime = 0.125) : engine(GameLoopSettings{frameTime, false}) {
    Log::SetConsole(false);
    Time::SetFixedDeltaTime(1000.0f);
    Object* root = Object::Create("Fader");
    Object::DontDestroyOnLoad(root);
    fader = root->AddComponent<FaderManager>();
    front = Child<Image>(root, "Front");
    back = Child<Image>(root, "Back");
    white = Child<Image>(root, "White");
    loading = Child<Text>(root, "Loading");
    front->color = back->color = Color(0.1f, 0.2f, 0.3f, 1.0f);  // the layers' own colour stays
    fader->fadeImageFront = front;
    fader->fadeImageBack = back;
    fader->whiteImage = white;
    fader->loadingText = loading;
    fader->playFlashSound = [this] { ++flashSounds; };
  }

  void Frames(int n) { engine.loop().RunFrames(n); }
  // Runs the start-up fade (black, clear after a second) to its end.
  void SettleStartFade() { Frames(20); }
  static bool Shown(const Image* layer) { return layer->gameObject()->activeSelf(); }

  Engine engine;
  FaderManager* fader = nullptr;
  Image* front = nullptr;
  Image* back = nullptr;
  Image* white = nullptr;
  Text* loading = nullptr;
  int flashSounds = 0;
};

TEST_F(Fader, EachSceneStartsBlackAndClearsAfterASecond) {
  Frames(1);  // first active frame
  EXPECT_TRUE(Shown(front));
  EXPECT_EQ(front->color.a, 1.0f);
  EXPECT_TRUE(fader->IsFading());
  Frames(8);  // the 1 s delay has run out: the first step of the fade
  EXPECT_FLOAT_EQ(front->color.a, 0.875f);
  Frames(7);
  EXPECT_FLOAT_EQ(front->color.a, 0.0f);
  EXPECT_TRUE(Shown(front));
  Frames(1);
  EXPECT_FALSE(Shown(front));
  EXPECT_FALSE(fader->IsFading());
  EXPECT_EQ(front->color, Color(0.1f, 0.2f, 0.3f, 0.0f));
}

TEST_F(Fader, BackLayerToBlackWaitsItsDelayThenFadesAndStaysShown) {
  SettleStartFade();
  fader->FadeToBlack(1, 1, false);
  EXPECT_TRUE(Shown(back));
  EXPECT_EQ(back->color.a, 0.0f);
  Frames(7);  // 0.875 s
  EXPECT_EQ(back->color.a, 0.0f);
  EXPECT_TRUE(Shown(back));
  Frames(1);  // 1 s
  EXPECT_FLOAT_EQ(back->color.a, 0.125f);
  Frames(3);
  EXPECT_FLOAT_EQ(back->color.a, 0.5f);
  Frames(4);  // 1.875 s
  EXPECT_FLOAT_EQ(back->color.a, 1.0f);
  EXPECT_TRUE(fader->IsFading());
  Frames(1);
  EXPECT_FALSE(fader->IsFading());
  EXPECT_TRUE(Shown(back));
  EXPECT_EQ(back->color, Color(0.1f, 0.2f, 0.3f, 1.0f));
  EXPECT_FALSE(Shown(front));  // the other layer is untouched
}

TEST_F(Fader, ZeroLengthFadeOnlySetsTheStartAlpha) {
  SettleStartFade();
  fader->FadeToClear(0, 0, true);
  EXPECT_TRUE(Shown(front));
  EXPECT_EQ(front->color.a, 1.0f);
  EXPECT_FALSE(fader->IsFading());
  Frames(10);
  EXPECT_EQ(front->color.a, 1.0f);
}

TEST_F(Fader, TheOneLengthClearFadeWaitsASecond) {
  SettleStartFade();
  fader->FadeToClear(1.0f);
  Frames(7);
  EXPECT_EQ(front->color.a, 1.0f);
  Frames(1);
  EXPECT_FLOAT_EQ(front->color.a, 0.875f);
}

TEST_F(Fader, TwoFadesOnALayerRunSideBySideAndTheFirstToEndClearsFading) {
  SettleStartFade();
  fader->FadeToBlack(0.5f, 0, false);  // ends after 5 frames
  fader->FadeToClear(2.0f, 0, false);  // runs on, writing its own alpha every frame
  Frames(5);
  EXPECT_FALSE(fader->IsFading());
  Frames(11);
  EXPECT_FLOAT_EQ(back->color.a, 0.0f);
  EXPECT_TRUE(Shown(back));
  Frames(1);
  EXPECT_FALSE(Shown(back));
}

TEST_F(Fader, APausedGameHoldsAFade) {
  SettleStartFade();
  fader->FadeToBlack(1, 0, true);
  Frames(3);
  float held = front->color.a;
  Time::SetTimeScale(0);
  Frames(40);
  EXPECT_EQ(front->color.a, held);
  EXPECT_TRUE(fader->IsFading());
  Time::SetTimeScale(1);
  Frames(1);
  EXPECT_GT(front->color.a, held);
}

TEST_F(Fader, ALaterFaderDestroysItselfWithoutFadingItsLayers) {
  Object* root = Object::Create("SecondFader");
  Ref<FaderManager> second = root->AddComponent<FaderManager>();
  // Its layer lies outside its object, so it outlives the duplicate and shows what it did.
  Image* itsFront = Object::Create("SecondFront")->AddComponent<Image>();
  itsFront->gameObject()->SetActive(false);
  second->fadeImageFront = itsFront;
  EXPECT_EQ(FaderManager::instance, fader);
  Frames(1);
  EXPECT_FALSE(second);
  EXPECT_FALSE(itsFront->gameObject()->activeSelf());
  EXPECT_EQ(FaderManager::instance, fader);
  Object::Destroy(fader->gameObject());
  Frames(1);
  EXPECT_EQ(FaderManager::instance, nullptr);
}

TEST_F(Fader, DimsShowALayerAtAnAlphaUnlessItIsNearlyClear) {
  SettleStartFade();
  fader->DimFront(0.03f);
  EXPECT_FALSE(Shown(front));
  fader->DimFront();
  EXPECT_TRUE(Shown(front));
  EXPECT_EQ(front->color, Color(0.1f, 0.2f, 0.3f, 0.5f));
  fader->DimBack(0.05f);
  EXPECT_FALSE(Shown(back));
  fader->DimBack(0.7f);
  EXPECT_TRUE(Shown(back));
  EXPECT_EQ(back->color.a, 0.7f);
  fader->StopDimBack();
  fader->StopDimFront();
  EXPECT_FALSE(Shown(back));
  EXPECT_FALSE(Shown(front));
}

TEST_F(Fader, DisableStopsFadesAndFlashesAndHidesTheFrontLayer) {
  SettleStartFade();
  fader->FadeToBlack(1, 0, true);
  bool called = false;
  fader->Flash([&] { called = true; });
  Frames(2);
  fader->Disable();
  EXPECT_FALSE(Shown(front));
  // A stopped fade cannot end, so it no longer counts as fading.
  EXPECT_FALSE(fader->IsFading());
  float whiteAlpha = white->color.a;
  Frames(60);
  EXPECT_FALSE(Shown(front));
  EXPECT_EQ(white->color.a, whiteAlpha);
  EXPECT_FALSE(called);
}

TEST(FlashFunction, RisesInATenthOfASecondThenFallsInASecond) {
  EXPECT_FLOAT_EQ(FaderManager::FlashFunction(0.0f), 0.0f);
  EXPECT_FLOAT_EQ(FaderManager::FlashFunction(0.05f), 0.5f);
  EXPECT_FLOAT_EQ(FaderManager::FlashFunction(0.1f), 1.0f);
  EXPECT_FLOAT_EQ(FaderManager::FlashFunction(0.6f), 0.5f);
  EXPECT_NEAR(FaderManager::FlashFunction(1.1f), 0.0f, 1e-6f);
}

class Flash : public Fader {
 protected:
  Flash() : Fader(1.0 / 32.0) {}
};

TEST_F(Flash, ReachesFullWhiteAfterATenthIsGoneAfterOnePointOneAndCallsBackAFrameLater) {
  Frames(80);
  struct Sample {
    float elapsed;
    float alpha;
    bool shown;
    bool called;
  };
  bool called = false;
  fader->Flash([&] { called = true; });
  EXPECT_EQ(flashSounds, 0);  // the picture flash is silent
  EXPECT_EQ(white->color.r, 1.0f);
  std::vector<Sample> samples;
  for (int frame = 1; frame <= 40; ++frame) {
    Frames(1);
    samples.push_back({frame / 32.0f, white->color.a, Shown(white), called});
  }
  // Full white (within a frame's rise) by 0.1 s.
  float peak = 0;
  for (const Sample& s : samples)
    if (s.elapsed <= 0.1f) peak = std::max(peak, s.alpha);
  EXPECT_GT(peak, 0.9f);
  // Shown until 1.1 s, gone from the first frame after it.
  int goneAt = -1;
  for (int i = 0; i < static_cast<int>(samples.size()); ++i)
    if (!samples[i].shown && goneAt < 0) goneAt = i;
  ASSERT_GE(goneAt, 0);
  EXPECT_GE(samples[goneAt].elapsed, 1.1f);
  EXPECT_LT(samples[goneAt].elapsed, 1.1f + 2.0f / 32.0f);
  EXPECT_EQ(samples[goneAt].alpha, 0.0f);
  for (int i = 0; i < goneAt; ++i) EXPECT_GE(samples[i].alpha, 0.0f);
  // The callback runs one frame after the flash is gone, so a picture taken there never shows it.
  EXPECT_FALSE(samples[goneAt].called);
  EXPECT_TRUE(samples[goneAt + 1].called);
}

TEST_F(Flash, WithoutCallbackPlaysTheFlashSoundAndEndsQuietly) {
  Frames(80);
  fader->Flash();
  EXPECT_EQ(flashSounds, 1);
  Frames(40);
  EXPECT_FALSE(Shown(white));
  EXPECT_EQ(white->color.a, 0.0f);
}

TEST_F(Flash, AndAFadeUseSeparateLayersAndOverlap) {
  Frames(80);  // past the start-up fade of the front layer
  fader->FadeToBlack(1, 0, true);
  fader->Flash();
  Frames(4);
  EXPECT_GT(white->color.a, 0.5f);
  EXPECT_GT(front->color.a, 0.0f);
  EXPECT_LT(front->color.a, 0.5f);
}

// A caller that survives the scene change, as the garage manager does.
class SceneChanger : public Component {};

class FaderSceneChange : public Fader {
 protected:
  void SetUp() override {
    SceneManager::RegisterScene("Garage_Scene", 1, [](Scene&) { Object::Create("GarageObject"); });
    Object* object = Object::Create("Caller");
    Object::DontDestroyOnLoad(object);
    caller = object->AddComponent<SceneChanger>();
    SettleStartFade();
  }
  SceneChanger* caller = nullptr;
};

TEST_F(FaderSceneChange, WithoutMessageFadesOutLoadsAndFadesIn) {
  fader->DimBack();
  caller->StartRoutine(fader->LoadSceneWithFade("Garage_Scene", 1, "", LoadSceneMode::Single));
  EXPECT_EQ(front->color.a, 0.0f);
  Frames(4);
  EXPECT_FLOAT_EQ(front->color.a, 0.5f);
  EXPECT_EQ(Object::Find("GarageObject"), nullptr);
  Frames(5);  // the fade out ends in its ninth frame; the load follows in the same frame
  EXPECT_EQ(front->color.a, 1.0f);
  ASSERT_NE(Object::Find("GarageObject"), nullptr);
  EXPECT_FALSE(Shown(back));  // the back dim is removed
  EXPECT_EQ(loading->text, "");
  Frames(8);  // the 1 s delay of the fade in
  EXPECT_FLOAT_EQ(front->color.a, 0.875f);
  Frames(7);
  EXPECT_FLOAT_EQ(front->color.a, 0.0f);
  EXPECT_TRUE(Shown(front));
  Frames(1);
  EXPECT_FALSE(Shown(front));
}

TEST_F(FaderSceneChange, AMessageIsDrawnOnBlackThenGoesWhenTheSceneIsAFifthVisible) {
  caller->StartRoutine(fader->LoadSceneWithFade("Garage_Scene", 1, "Loading...", LoadSceneMode::Single));
  Frames(9);  // black; the message is set and the routine waits a frame for it to be drawn
  EXPECT_EQ(front->color.a, 1.0f);
  EXPECT_EQ(loading->text, "Loading...");
  EXPECT_EQ(Object::Find("GarageObject"), nullptr);
  Frames(1);
  ASSERT_NE(Object::Find("GarageObject"), nullptr);
  EXPECT_EQ(loading->text, "Loading...");
  Frames(8);  // the delay, then alpha 0.875: still nearly black
  EXPECT_FLOAT_EQ(front->color.a, 0.875f);
  EXPECT_EQ(loading->text, "Loading...");
  Frames(1);  // 0.75: the new scene shows through
  EXPECT_FLOAT_EQ(front->color.a, 0.75f);
  EXPECT_EQ(loading->text, "");
}

TEST_F(FaderSceneChange, DisableStopsTheInnerFadeButNotTheSceneChange) {
  caller->StartRoutine(fader->LoadSceneWithFade("Garage_Scene", 1, "", LoadSceneMode::Single));
  Frames(2);
  fader->Disable();
  Frames(2);
  EXPECT_NE(Object::Find("GarageObject"), nullptr);
}

TEST(FadeOutComponent, StretchesItsImageOverTheScreen) {
  Engine engine;
  InputSystem::Install(engine);
  Screen::SetResolution(1920, 1080);
  Object* object = Object::Create("Fade");
  object->AddComponent<Image>();
  object->AddComponent<FadeOut>();
  EXPECT_EQ(object->transform()->localScale(), Vector3(1920, 1080, 0));
}

}  // namespace
}  // namespace game
