#pragma once
// The audio system: once a frame, at its end, it mixes as many frames as the frame lasted in real time
// and hands them to the output device. The output is a sound card when one can be opened, otherwise a
// silent device that still takes every frame, so sounds start, play and end the same with or without
// sound (headless runs, CI).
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

enum class AudioOutput { Device, Silent };

class AudioSystem final : public EngineSystem {
 public:
  static constexpr int kSampleRate = 48000;

  // The engine's audio system, added to its loop when it has none yet. Device: the default sound card,
  // falling back to silence (logged) when none opens. Install between frames or from a component hook.
  static AudioSystem* Install(Engine& engine, AudioOutput output = AudioOutput::Device);
  static AudioSystem* Current();

  explicit AudioSystem(std::unique_ptr<AudioDevice> device);

  AudioDevice& device() { return *device_; }
  SoftwareMixer& mixer() { return mixer_; }
  ListenerState& listener() { return listener_; }

  // Mixes and outputs `frames` frames now (the loop does this at every frame's end).
  void Render(int frames);

  void OnEndOfFrame() override;

 private:
  std::unique_ptr<AudioDevice> device_;
  SoftwareMixer mixer_;
  ListenerState listener_;
  double pendingFrames_ = 0.0;
  std::vector<float> block_;
};

}  // namespace engine
