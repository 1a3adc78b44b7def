#include "engine/audio/AudioSource.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "tests/engine/tween/TweenFixture.h"

namespace engine {
namespace {

using FadeTest = testing::TweenFixture;

TEST_F(FadeTest, ImageCanvasGroupAndVolumeFadeToTheirValues) {
  Object* o = Object::Create("widget");
  Image* image = o->AddComponent<Image>();
  image->color = Color(1, 0, 0, 1);
  CanvasGroup* group = o->AddComponent<CanvasGroup>();
  AudioSource* music = o->AddComponent<AudioSource>();
  music->volume = 0.6f;
  Tweens::Fade(image, 0.0f, 1.0f).SetEase(Ease::Linear);
  Tweens::Fade(group, 0.5f, 1.0f).SetEase(Ease::Linear);
  Tweens::Fade(music, 0.0f, 0.5f).SetEase(Ease::Linear);
  Run(0.25);
  EXPECT_NEAR(image->color.a, 0.75f, 1e-5f);
  EXPECT_EQ(image->color.r, 1.0f);  // only the alpha changes
  EXPECT_NEAR(group->alpha, 0.875f, 1e-5f);
  EXPECT_NEAR(music->volume, 0.3f, 1e-5f);
  Run(1.0);
  EXPECT_EQ(image->color.a, 0.0f);
  EXPECT_EQ(group->alpha, 0.5f);
  EXPECT_EQ(music->volume, 0.0f);
  EXPECT_FALSE(Tweens::IsTweening(image));
}

TEST_F(FadeTest, PulseOfTenBackAndForthLoopsEndsAtTheStartAlpha) {
  Image* highlight = Object::Create("highlight")->AddComponent<Image>();
  Tween pulse = Tweens::Fade(highlight, 0.25f, 1.5f).SetLoops(10, LoopType::Yoyo);
  Run(1.5);
  EXPECT_NEAR(highlight->color.a, 0.25f, 1e-5f);
  Run(1.5);
  EXPECT_NEAR(highlight->color.a, 1.0f, 1e-5f);
  Run(12.0);
  EXPECT_TRUE(pulse.IsComplete());
  EXPECT_EQ(highlight->color.a, 1.0f);
}

TEST_F(FadeTest, MusicDipsForAClipAndComesBack) {
  // Fade out in 0.2 s, play a 2 s clip, wait its length + 0.1 s, fade back in 0.2 s. 1/16 s frames do
  // not land on 0.2 s, so the checks are at the frames just after each mark.
  AudioSource* music = Object::Create("Garage Music")->AddComponent<AudioSource>();
  music->volume = 0.6f;
  bool played = false;
  Sequence s = Tweens::NewSequence();
  s.Append(Tweens::Fade(music, 0.0f, 0.2f));
  s.AppendCallback([&] { played = true; });
  s.AppendInterval(2.1f);
  s.Append(Tweens::Fade(music, 0.8f, 0.2f));
  Run(0.25);
  EXPECT_EQ(music->volume, 0.0f);
  EXPECT_TRUE(played);
  Run(2.0);  // 2.25 s: still silent
  EXPECT_EQ(music->volume, 0.0f);
  Run(0.0625);  // 2.3125 s: coming back
  EXPECT_GT(music->volume, 0.0f);
  EXPECT_LT(music->volume, 0.8f);
  Run(0.25);  // 2.5625 s
  EXPECT_EQ(music->volume, 0.8f);
}

}  // namespace
}  // namespace engine
