/*
 * Drives full-screen image layers by changing their alpha over successive frames in coroutines.
 * The fade calls start FadeFromTo with different end values, while the dims set a layer at once
 * and Flash runs its own curve on a third image. LoadSceneWithFade chains a fade to black, the
 * message, the load and EndLoad, whose fade to clear also wipes the message. Layers are held as
 * references and tested again after waits, because they may be gone when a routine resumes.
 */
#include "game/frontend/FaderManager.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

FaderManager* FaderManager::instance = nullptr;

namespace {

constexpr float kHiddenAlpha = 0.05f;  // a layer this clear is as good as gone

void SetLayerActive(Image* layer, bool active) {
  if (layer) layer->gameObject()->SetActive(active);
}

// Only the alpha of the passed colour is replaced, so a layer keeps its own tint through a fade.
void SetAlpha(Image* layer, Color color, float alpha) {
  if (!layer) return;
  color.a = alpha;
  layer->color = color;
}

}  // namespace

void FaderManager::Awake() {
  if (instance && instance != this) {
    Object::Destroy(gameObject());
    return;
  }
  instance = this;
}

void FaderManager::Start() {
  if (instance != this) return;  // a duplicate on its way out
  // Every scene that holds the fader starts black and clears after a second.
  StartRoutine(FadeFromTo(1, 0, 1, 1, true));
}

void FaderManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

Routine FaderManager::FadeFromTo(float start, float finish, float fadeLength, float delay, bool isFront) {
  Ref<Image> layer = isFront ? fadeImageFront : fadeImageBack;
  fading_ = true;
  if (!layer) {
    Log::Error("The fader has no {} layer", isFront ? "front" : "back");
    fading_ = false;
    co_return;
  }
  SetLayerActive(layer.get(), true);
  Color color = layer->color;
  // The starting alpha is set before the delay, so a fade from black already covers the screen
  // while it waits.
  SetAlpha(layer.get(), color, start);
  if (fadeLength <= 0) {
    fading_ = false;
    co_return;
  }
  float timer = 0;
  co_await Seconds(delay);
  while (timer < fadeLength) {
    timer += Time::deltaTime();
    float alpha = Mathf::Lerp(start, finish, timer / fadeLength);
    // A loading message vanishes as soon as the screen starts to show again.
    if (alpha < 0.8f && finish < kHiddenAlpha && loadingText) loadingText->text.clear();
    SetAlpha(layer.get(), color, alpha);
    co_await NextFrame();
  }
  // Sets the exact end value, whatever the last frame's step was. A layer that ends opaque stays
  // active and keeps covering the screen.
  SetAlpha(layer.get(), color, finish);
  if (finish < kHiddenAlpha) SetLayerActive(layer.get(), false);
  fading_ = false;
}

void FaderManager::FadeToBlack(float fadeLength, float delay, bool isFront) {
  StartRoutine(FadeFromTo(0, 1, fadeLength, delay, isFront));
}

void FaderManager::FadeToClear(float fadeLength, float delay, bool isFront) {
  StartRoutine(FadeFromTo(1, 0, fadeLength, delay, isFront));
}

void FaderManager::FadeToClear(float duration) { StartRoutine(FadeFromTo(1, 0, duration, 1, true)); }

void FaderManager::Dim(Image* layer, float alpha) {
  if (!layer) return;
  SetLayerActive(layer, true);
  SetAlpha(layer, layer->color, alpha);
  if (alpha <= kHiddenAlpha) SetLayerActive(layer, false);
}

void FaderManager::DimFront(float alpha) { Dim(fadeImageFront.get(), alpha); }
void FaderManager::DimBack(float alpha) { Dim(fadeImageBack.get(), alpha); }
void FaderManager::StopDimFront() { SetLayerActive(fadeImageFront.get(), false); }
void FaderManager::StopDimBack() { SetLayerActive(fadeImageBack.get(), false); }

void FaderManager::Disable() {
  StopAllRoutines();
  // The stopped fades cannot clear the flag themselves any more.
  fading_ = false;
  SetLayerActive(fadeImageFront.get(), false);
}

// The strings are taken by value because the routine outlives the call; references could dangle
// after the first wait. From that wait on, the fader is reached only through self.
Routine FaderManager::LoadSceneWithFade(std::string sceneName, float fadeLength, std::string loadingMessage,
                                        LoadSceneMode mode) {
  // Runs on the caller's object: the fader may go away meanwhile.
  Ref<FaderManager> self = this;
  RoutineHandle fade = StartRoutine(FadeFromTo(0, 1, fadeLength, 0, true));
  co_await fade;
  if (self && self->loadingText) self->loadingText->text = loadingMessage;
  if (!loadingMessage.empty()) co_await NextFrame();
  SceneManager::LoadScene(sceneName, mode);
  if (self) self->EndLoad();
}

// A loading message stays up through the 1 s delay and about 0.2 s of the fade, until FadeFromTo
// sees the alpha drop below 0.8.
void FaderManager::EndLoad() {
  StopDimBack();
  StartRoutine(FadeFromTo(1, 0, 1, 1, true));
}

float FaderManager::FlashFunction(float t) { return t < 0.1f ? 10.0f * t : 1.1f - t; }

void FaderManager::Flash() {
  if (playFlashSound) playFlashSound();
  StartRoutine(FlashRoutine(nullptr));
}

void FaderManager::Flash(EndOfFadeCallback callback) { StartRoutine(FlashRoutine(std::move(callback))); }

// The callback runs even when there is no flash layer, so a caller waiting for it is not left
// hanging.
Routine FaderManager::FlashRoutine(EndOfFadeCallback callback) {
  Ref<Image> white = whiteImage;
  if (white) {
    SetLayerActive(white.get(), true);
    white->color = Color(1, 1, 1, 0);
    float timer = 0;
    while (timer < 1.1f) {
      timer += Time::deltaTime();
      // The last step overshoots 1.1 s a little; an alpha below 0 means nothing.
      if (white) white->color = Color(1, 1, 1, Mathf::Clamp01(FlashFunction(timer)));
      co_await NextFrame();
    }
    if (white) {
      white->color = Color(1, 1, 1, 0);
      SetLayerActive(white.get(), false);
    }
  } else {
    Log::Error("The fader has no flash layer");
  }
  co_await NextFrame();
  if (callback) callback();
}

}  // namespace game
