#pragma once
// Covers the screen for transitions: fades to and from black on two layers (a front layer above the
// user interface, a back layer behind it), dims for pause screens, a white flash for pictures, and
// scene changes wrapped in a fade-out, an optional loading message and a fade-in. Its object survives
// scene loads, so a fade started before a scene change finishes after it.
//
// Every timed step runs on scaled time: a paused game (time scale 0) holds every fade where it is.
// Layers change only their alpha; a layer that ends (nearly) clear is deactivated, and every operation
// that shows one activates it first.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"

#include <functional>
#include <string>

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {
using namespace engine;

class FaderManager : public Component {
 public:
  using EndOfFadeCallback = std::function<void()>;

  // The live fader: the first one claims it, a later one destroys its own object.
  static FaderManager* instance;

  // Widgets; each sits on its own object below the fader, since a layer is shown and hidden by
  // activating its object.
  Ref<Image> fadeImageFront;  // above the user interface
  Ref<Image> fadeImageBack;   // behind the user interface
  Ref<Image> whiteImage;      // the flash
  Ref<Text> loadingText;      // message shown while a scene loads
  // The audio manager's flash sound, played by Flash() without callback.
  std::function<void()> playFlashSound;

  // The fade routine, front layer when isFront, else back layer. Run it on the fader (StartRoutine);
  // the Fade* operations below do.
  Routine FadeFromTo(float start, float finish, float fadeLength, float delay, bool isFront = true);
  void FadeToBlack(float fadeLength = 1, float delay = 0, bool isFront = true);
  void FadeToClear(float fadeLength, float delay, bool isFront = true);
  // A clear fade of the front layer after a 1 s delay.
  void FadeToClear(float duration = 1);
  bool IsFading() const { return fading_; }

  void DimFront(float alpha = 0.5f);
  void DimBack(float alpha = 0.5f);
  void StopDimFront();
  void StopDimBack();
  // Stops every fade and flash running on the fader and hides the front layer.
  void Disable();

  // The scene change, a routine for the caller to run on its own object: fade the front layer to
  // black, show the message (drawn for at least a frame), load the scene, then EndLoad.
  Routine LoadSceneWithFade(std::string sceneName, float fadeLength = 1, std::string loadingMessage = "",
                            LoadSceneMode mode = LoadSceneMode::Single);
  // Removes the back dim and clears the front layer from black over 1 s after a 1 s delay.
  void EndLoad();

  // A white flash: up to full white in 0.1 s, back down in 1 s. The first plays the flash sound; the
  // second is silent and runs `callback` one frame after the flash is gone, so a picture taken there
  // never shows it.
  void Flash();
  void Flash(EndOfFadeCallback callback);
  static float FlashFunction(float t);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  Routine FlashRoutine(EndOfFadeCallback callback);
  void Dim(Image* layer, float alpha);

  bool fading_ = false;
};

}  // namespace game
