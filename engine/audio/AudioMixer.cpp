#include "engine/audio/AudioMixer.h"

#include "engine/audio/Decibels.h"
#include "engine/log/Log.h"
#include "engine/math/Mathf.h"

#include <algorithm>

namespace engine {

void AudioMixerGroup::SetVolumeDecibels(float decibels) {
  volumeDecibels_ = Mathf::Clamp(decibels, Decibels::kSilence, Decibels::kMaximum);
}

float AudioMixerGroup::EffectiveGain() const {
  float gain = 1.0f;
  for (const AudioMixerGroup* g = this; g; g = g->parent()) gain *= Decibels::ToLinear(g->volumeDecibels_);
  return gain;
}

AudioMixer::AudioMixer(std::string name) : name_(std::move(name)) {
  groups_.push_back(std::make_shared<AudioMixerGroup>("Master", nullptr));
}

std::shared_ptr<AudioMixer> AudioMixer::Create(std::string name) {
  return std::shared_ptr<AudioMixer>(new AudioMixer(std::move(name)));
}

std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent) {
  if (!parent || std::find(groups_.begin(), groups_.end(), parent) == groups_.end()) {
    if (parent) Log::Error("Audio mixer {}: group {} has a parent of another mixer; put under Master", name_, name);
    parent = master();
  }
  groups_.push_back(std::make_shared<AudioMixerGroup>(std::move(name), std::move(parent)));
  return groups_.back();
}

std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(std::string_view name) const {
  for (const auto& group : groups_)
    if (group->name() == name) return group;
  return nullptr;
}

const AudioMixer::Exposed* AudioMixer::Find(std::string_view parameter) const {
  for (const Exposed& e : exposed_)
    if (e.parameter == parameter) return &e;
  return nullptr;
}

bool AudioMixer::ExposeVolume(std::string parameter, const std::shared_ptr<AudioMixerGroup>& group) {
  if (Find(parameter)) {
    Log::Error("Audio mixer {}: parameter \"{}\" is already exposed", name_, parameter);
    return false;
  }
  if (!group || std::find(groups_.begin(), groups_.end(), group) == groups_.end()) {
    Log::Error("Audio mixer {}: parameter \"{}\" names no group of this mixer", name_, parameter);
    return false;
  }
  exposed_.push_back(Exposed{std::move(parameter), group});
  return true;
}

bool AudioMixer::SetFloat(std::string_view parameter, float decibels) {
  const Exposed* e = Find(parameter);
  if (!e) {
    Log::Error("Audio mixer {}: no exposed parameter \"{}\"", name_, parameter);
    return false;
  }
  if (!Mathf::IsFinite(decibels)) {
    Log::Error("Audio mixer {}: \"{}\" cannot be set to {}", name_, parameter, decibels);
    return false;
  }
  e->group->SetVolumeDecibels(decibels);
  return true;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& decibels) const {
  const Exposed* e = Find(parameter);
  if (!e) return false;
  decibels = e->group->volumeDecibels();
  return true;
}

bool AudioMixer::ClearFloat(std::string_view parameter) {
  const Exposed* e = Find(parameter);
  if (!e) return false;
  e->group->SetVolumeDecibels(0.0f);
  return true;
}

}  // namespace engine
