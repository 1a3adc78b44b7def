#pragma once
// The race intro. IntroCamera, a component of the race scene, puts the player's camera into its
// cinematic mode when the countdown starts; the intro rig the race launch places at the player's spawn
// (IntroCameraRig) then sweeps its lens round the player's car, and when its sweep ends its
// CinematicIntroBehaviour hands the camera back to the player's own view, the stored "CameraMode".
#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Transform;
}

namespace game {

class IntroCamera : public engine::Component {
 public:
  // Cinematic: the race camera follows the intro rig's lens.
  void StartIntro();
  // Cinematic as well, and the rig's sweep is told to end the race ("EndRace"); bound to nothing.
  void StartOutro();

  void Start() override;
  void OnDestroy() override;

 private:
  engine::CallbackId subscription_ = 0;
};

// Ends the intro: the camera takes over its present heading and returns to the player's view.
class CinematicIntroBehaviour : public engine::Component {
 public:
  // The intro's sweep has left its state.
  void OnStateExit();
  int exits() const { return exits_; }

 private:
  int exits_ = 0;
};

// The intro rig: its lens circles from in front of the player's car round to behind it over the
// sweep's length, looking at the car, while the race camera follows the lens.
class IntroCameraRig : public engine::Component {
 public:
  engine::Ref<engine::Transform> lens;
  float sweepLength = 3.5f;   // seconds
  float radius = 9.0f;        // metres from the car
  float height = 3.0f;
  float startAngle = 30.0f;  // degrees round from the car's nose at the start: in front, to one side
  float endAngle = 180.0f;   // and at the end: right behind it, where the chase view takes over

  float elapsed() const { return elapsed_; }
  bool running() const { return running_; }
  // Starts the sweep (the countdown's intro) and points the race camera at the lens.
  void Play();
  // Fired by StartOutro: the sweep ends now.
  void SetTrigger(const char* name);

  void Update() override;

 private:
  void Place(float t);
  void Finish();

  float elapsed_ = 0.0f;
  bool running_ = false;
};

}  // namespace game
