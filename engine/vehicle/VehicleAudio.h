#pragma once
// The sound of a car, read off its VehiclePhysics every frame: an engine note that follows the engine
// speed (the loop played faster or slower) and blends from its off-throttle to its full-throttle
// recording with the throttle, tyre squeal that rises with the wheels' slip, and an impact for every
// collision, light or heavy and as loud as the collision was fast. A car other than the player's is
// heard more quietly the farther it is from the player's car.
//
// It only reads the car: nothing it does changes how the car drives. Its sources sit on the car's
// own object and play through `outputGroup`.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <memory>

namespace engine {

class AudioSource;
class VehiclePhysics;

class VehicleAudio : public Component {
 public:
  std::shared_ptr<AudioClip> engineOnClip, engineOffClip, squealClip, impactLightClip, impactHeavyClip;
  std::shared_ptr<AudioMixerGroup> outputGroup;
  float noteRpm = 3000.0f;  // the engine speed the note loops were made at
  float engineVolume = 0.55f;
  float squealVolume = 0.5f;
  float impactVolume = 1.0f;
  float throttleSmoothing = 0.08f;  // seconds for the blend to follow the throttle
  float squealSmoothing = 0.06f;
  float minImpactSpeed = 1.5f;    // m/s of the collision; slower touches make no sound
  float heavyImpactSpeed = 8.0f;  // from here the heavy impact
  float fullImpactSpeed = 16.0f;  // from here at full volume
  float impactGap = 0.12f;        // seconds in which a softer impact than the last adds nothing
  float hearingDistance = 25.0f;  // another car at this distance is heard at half volume

  // The pitch of the note loop at `rpm`.
  static float EnginePitch(float rpm, float noteRpm);
  // Volumes of the full- and off-throttle notes for a throttle blend 0..1 and the engine speed as a
  // share of its range (idle 0, redline 1).
  struct EngineMix {
    float on, off;
  };
  static EngineMix EngineLevels(float throttleBlend, float rpmShare);
  // Squeal loudness 0..1 for a slip 0..1 at a speed in km/h (a standing car does not squeal).
  static float SquealLevel(float slip, float speedKmh);
  // Impact loudness 0..1 at a collision speed in m/s, and whether it is the heavy one.
  float ImpactLevel(float speed) const;
  bool IsHeavyImpact(float speed) const { return speed >= heavyImpactSpeed; }
  // Volume of a car at `distance` metres from the player's.
  float DistanceGain(float distance) const;

  AudioSource* engineOnSource() const { return engineOn_.get(); }
  AudioSource* engineOffSource() const { return engineOff_.get(); }
  AudioSource* squealSource() const { return squeal_.get(); }
  AudioSource* impactSource() const { return impacts_.get(); }

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnCollisionEnter(const Collision& collision) override;

 private:
  AudioSource* MakeSource(const std::shared_ptr<AudioClip>& clip, bool loop);

  VehiclePhysics* car_ = nullptr;
  Ref<AudioSource> engineOn_, engineOff_, squeal_, impacts_;
  float throttleBlend_ = 0.0f;
  float squealLevel_ = 0.0f;
  float lastImpactLevel_ = 0.0f;
  double lastImpactTime_ = -1e9;
};

}  // namespace engine
