#pragma once
// The audio system: once a frame, at its end, it mixes as many frames as the frame lasted in real time
// and hands them to the output device. The output is a sound card when one can be opened. Without one
// (headless runs, CI) nothing is mixed, since nobody would hear it, but playback still moves on by the
// same frames, so sounds start, play and end the same with or without sound. Offline mixes in full into
// a silent device that keeps the last block, for whoever wants to listen to it (tests, benchmarks).
//
//   engine::AudioSystem::Install(engine);                       // card if possible
//   engine::AudioSystem::Install(engine, engine::AudioOutput::Silent);
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/SoftwareMixer.h"
#include "engine/core/EngineSystem.h"

#include <memory>
#include <vector>

namespace engine {

class Engine;

enum class AudioOutput { Device, Silent, Offline };

class AudioSystem final : public EngineSystem {
 public:
  static constexpr int kSampleRate = 48000;

  // The engine's audio system, added to its loop when it has none yet. Device: the default sound card,
  // falling back to silence (logged) when none opens. Install between frames or from a component hook.
  static AudioSystem* Install(Engine& engine, AudioOutput output = AudioOutput::Device);
  static AudioSystem* Current();

  // `mixes` false: the device is given nothing and playback only moves on.
  explicit AudioSystem(std::unique_ptr<AudioDevice> device, bool mixes = true);
  bool mixes() const { return mixes_; }

  AudioDevice& device() { return *device_; }
  SoftwareMixer& mixer() { return mixer_; }
  ListenerState& listener() { return listener_; }

  // Mixes and outputs `frames` frames now, or only moves playback on by them when nothing is mixed (the
  // loop does this at every frame's end).
  void Render(int frames);

  void OnEndOfFrame() override;

 private:
  std::unique_ptr<AudioDevice> device_;
  bool mixes_;
  SoftwareMixer mixer_;
  ListenerState listener_;
  double pendingFrames_ = 0.0;
  std::vector<float> block_;
};

}  // namespace engine
