/*
 * Mixes a car's sound from its physics state. Start makes three looping sources and one for
 * impacts; each LateUpdate then sets the loops' pitch and volume from engine speed, throttle and
 * slip, with the throttle blend and squeal level smoothed from frame to frame. Collisions arrive
 * separately and play one-shots, held back by the time and level of the last one. Both paths lower
 * the volume by the distance to the player's car.
 */
#include "engine/vehicle/VehicleAudio.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collision.h"
#include "engine/vehicle/VehiclePhysics.h"
#include "engine/vehicle/VehicleSceneManager.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Follows `target` with a time constant of `seconds` over `dt`.
float Follow(float value, float target, float dt, float seconds) {
  if (!(seconds > 0.0f)) return target;
  // The exponential makes the result independent of how a span is cut into frames: after `seconds`
  // in total, about 63% of the gap to a steady target is closed.
  const float k = 1.0f - std::exp(-dt / seconds);
  return value + (target - value) * k;
}
}  // namespace

float VehicleAudio::EnginePitch(float rpm, float noteRpm) {
  // The negated tests also catch NaN, so the pitch falls back to the recorded one.
  if (!(rpm > 0.0f) || !(noteRpm > 0.0f)) return 1.0f;
  return rpm / noteRpm;
}

VehicleAudio::EngineMix VehicleAudio::EngineLevels(float throttleBlend, float rpmShare) {
  const float blend = Mathf::Clamp01(throttleBlend);
  // Louder as the engine works harder: revs and load both.
  const float revs = 0.6f + 0.4f * Mathf::Clamp01(rpmShare);
  // With the throttle closed at idle this gives 0.15 on and 0.42 off; at full throttle on the
  // redline, 1 and 0.
  return {revs * (0.25f + 0.75f * blend), revs * 0.7f * (1.0f - blend)};
}

float VehicleAudio::SquealLevel(float slip, float speedKmh) {
  constexpr float kQuietSlip = 0.1f;  // small slips are the tyres working, not squealing
  constexpr float kFullSlip = 0.5f;
  constexpr float kMinSpeed = 8.0f;     // km/h
  constexpr float kFullSpeed = 25.0f;
  const float bySlip = Mathf::Clamp01((slip - kQuietSlip) / (kFullSlip - kQuietSlip));
  const float bySpeed = Mathf::Clamp01((std::fabs(speedKmh) - kMinSpeed) / (kFullSpeed - kMinSpeed));
  // Both must be present, as the shares multiply: slip 0.3 at 16.5 km/h is half of each range and
  // gives 0.25.
  return bySlip * bySpeed;
}

float VehicleAudio::ImpactLevel(float speed) const {
  if (!(speed >= minImpactSpeed)) return 0.0f;
  // Without a range above the minimum the division below has no meaning, so whatever is heard is
  // at full level.
  if (!(fullImpactSpeed > minImpactSpeed)) return 1.0f;
  // At least a quarter: a touch just fast enough to be heard is still heard.
  return 0.25f + 0.75f * Mathf::Clamp01((speed - minImpactSpeed) / (fullImpactSpeed - minImpactSpeed));
}

float VehicleAudio::DistanceGain(float distance) const {
  if (!(distance > 0.0f) || !(hearingDistance > 0.0f)) return 1.0f;
  // With hearingDistance at 25, a car 25 m away is at a half and one 75 m away at a quarter.
  return 1.0f / (1.0f + distance / hearingDistance);
}

AudioSource* VehicleAudio::MakeSource(const std::shared_ptr<AudioClip>& clip, bool loop) {
  auto* source = gameObject()->AddComponent<AudioSource>();
  source->playOnAwake = false;
  source->clip = clip;
  source->loop = loop;
  // Loops start silent; LateUpdate raises them once it has read the car.
  source->volume = 0.0f;
  source->outputAudioMixerGroup = outputGroup;
  return source;
}

void VehicleAudio::Awake() { car_ = GetComponent<VehiclePhysics>(); }

void VehicleAudio::Start() {
  engineOn_ = MakeSource(engineOnClip, true);
  engineOff_ = MakeSource(engineOffClip, true);
  squeal_ = MakeSource(squealClip, true);
  impacts_ = MakeSource(nullptr, false);
  // Impact loudness is passed with each one-shot, so the source itself stays at full volume.
  impacts_->volume = 1.0f;
  for (AudioSource* loop : {engineOn_.get(), engineOff_.get(), squeal_.get()}) {
    if (loop->clip) loop->Play();
  }
}

void VehicleAudio::LateUpdate() {
  // The sources are made in Start, so without them or without a car there is nothing to set.
  if (!car_ || !engineOn_) return;
  // Unscaled time keeps the smoothing at its real pace when game time is slowed or stopped.
  const float dt = Time::unscaledDeltaTime();
  const VehicleTuning& tuning = car_->tuning;
  const float rpm = car_->engineRPM();
  const float range = tuning.redlineRpm - tuning.idleRpm;
  const float rpmShare = range > 0.0f ? (rpm - tuning.idleRpm) / range : 0.0f;
  const float throttle = car_->canBeControlled ? Mathf::Clamp01(car_->throttleInput) : 0.0f;
  throttleBlend_ = Follow(throttleBlend_, throttle, dt, throttleSmoothing);

  float distance = 0.0f;
  VehiclePhysics* player = VehicleSceneManager::Instance().activePlayerVehicle();
  // The player's own car, or any car while there is no player car, keeps distance 0 and so full
  // volume.
  if (player && player != car_) distance = (player->transform()->position() - transform()->position()).magnitude();
  const float heard = DistanceGain(distance);

  const float pitch = EnginePitch(rpm, noteRpm);
  const EngineMix mix = EngineLevels(throttleBlend_, rpmShare);
  // Both notes share one pitch, so the throttle blend fades between them without a jump in tone.
  engineOn_->pitch = engineOff_->pitch = pitch;
  engineOn_->volume = engineVolume * heard * mix.on;
  engineOff_->volume = engineVolume * heard * mix.off;

  squealLevel_ = Follow(squealLevel_, SquealLevel(car_->wheelSlip(), car_->speed()), dt, squealSmoothing);
  squeal_->volume = squealVolume * heard * squealLevel_;
  squeal_->pitch = 0.92f + 0.16f * squealLevel_;
}

void VehicleAudio::OnCollisionEnter(const Collision& collision) {
  if (!impacts_) return;
  const float speed = collision.relativeVelocity.magnitude();
  const float level = ImpactLevel(speed);
  if (level <= 0.0f) return;
  // One crash makes many contacts in a few steps: only a harder one is heard again so soon.
  const double now = Time::unscaledTime();
  // With a gap of 0.12 s, a 0.5 hit 0.05 s after a 0.6 one is dropped, while a 0.8 hit plays and
  // becomes the new mark. The initial time, far in the past, lets the first impact through.
  if (now - lastImpactTime_ < impactGap && level <= lastImpactLevel_) return;
  lastImpactTime_ = now;
  lastImpactLevel_ = level;
  const std::shared_ptr<AudioClip>& clip = IsHeavyImpact(speed) ? impactHeavyClip : impactLightClip;
  if (!clip) return;
  float distance = 0.0f;
  VehiclePhysics* player = VehicleSceneManager::Instance().activePlayerVehicle();
  if (player && player != car_) distance = (player->transform()->position() - transform()->position()).magnitude();
  impacts_->PlayOneShot(clip, impactVolume * level * DistanceGain(distance));
}

}  // namespace engine
