/*
 * Turns real frame time into audio frames. OnEndOfFrame works out how many are due and calls
 * Render, which either mixes a block and writes it to the device or only advances the sources.
 * Install picks the device and that mode once.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/SdlAudioDevice.h"
#include "engine/audio/SilentAudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"

#include <cmath>

namespace engine {

AudioSystem* AudioSystem::Install(Engine& engine, AudioOutput output) {
  // The first installation decides; a later call's output choice is ignored.
  if (AudioSystem* existing = engine.loop().GetSystem<AudioSystem>()) return existing;
  std::unique_ptr<AudioDevice> device;
  if (output == AudioOutput::Device) {
    std::string error;
    device = SdlAudioDevice::Open(kSampleRate, error);
    if (device) {
      Log::Info("Audio: playing on {} at {} Hz", device->name(), device->sampleRate());
    } else {
      Log::Info("Audio: no sound device ({}); playing silently", error);
    }
  }
  // Must be worked out before the silent device fills in, since afterwards device is never null.
  const bool mixes = device || output == AudioOutput::Offline;
  if (!device) device = std::make_unique<SilentAudioDevice>(kSampleRate);
  return engine.loop().AddSystem(std::make_unique<AudioSystem>(std::move(device), mixes), SystemOrder::Audio);
}

AudioSystem* AudioSystem::Current() {
  Engine* engine = Engine::Current();
  return engine ? engine->loop().GetSystem<AudioSystem>() : nullptr;
}

AudioSystem::AudioSystem(std::unique_ptr<AudioDevice> device, bool mixes)
    : device_(std::move(device)), mixes_(mixes), mixer_(device_->sampleRate()) {}

void AudioSystem::Render(int frames) {
  if (frames <= 0) return;
  if (!mixes_) {
    mixer_.Advance(frames, listener_);
    return;
  }
  block_.resize(static_cast<std::size_t>(frames) * SoftwareMixer::kChannels);
  mixer_.Mix(block_, listener_);
  device_->Write(block_);
}

void AudioSystem::OnEndOfFrame() {
  // Whole frames only; the remainder carries over so that no time is lost over many frames.
  pendingFrames_ += double(Time::unscaledDeltaTime()) * mixer_.sampleRate();
  // The small addend keeps a sum just under a whole number from losing a frame. At 48000 Hz and
  // 144 frames per second, 333.33 are due each time: 333, 333, then 334.
  const double whole = std::floor(pendingFrames_ + 1e-6);
  pendingFrames_ -= whole;
  // That addend can leave a remainder slightly below zero.
  if (pendingFrames_ < 0.0) pendingFrames_ = 0.0;
  Render(static_cast<int>(whole));
}

}  // namespace engine
