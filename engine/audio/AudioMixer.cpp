/*
 * Computes group gains, moves ducking along and maps parameter names to group volumes. For each
 * block, MarkSounding must have run for all heard groups before AdvanceDucking, which reads those
 * marks to choose each group's target. EffectiveGain then combines the volume and the current
 * ducking up to the root. Groups keep their parents alive through shared pointers.
 */
#include "engine/audio/AudioMixer.h"

#include "engine/audio/Decibels.h"
#include "engine/log/Log.h"
#include "engine/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace engine {

void AudioMixerGroup::SetVolumeDecibels(float decibels) {
  volumeDecibels_ = Mathf::Clamp(decibels, Decibels::kSilence, Decibels::kMaximum);
}

float AudioMixerGroup::EffectiveGain() const {
  float gain = 1.0f;
  for (const AudioMixerGroup* g = this; g; g = g->parent()) {
    // Decibels add within a group and linear gains multiply between groups: a group at -6 dB
    // ducked by 10 is converted as -16 dB, then multiplied by its parents' gains.
    gain *= Decibels::ToLinear(g->duckDecibels_ < 0.0f ? g->volumeDecibels_ + g->duckDecibels_ : g->volumeDecibels_);
  }
  return gain;
}

void AudioMixerGroup::DuckUnder(std::shared_ptr<AudioMixerGroup> trigger, float decibels, float attackSeconds,
                                float releaseSeconds) {
  if (trigger.get() == this) {
    Log::Error("Audio mixer group {}: cannot duck under itself", name_);
    return;
  }
  duckTrigger_ = std::move(trigger);
  // The depth can only lower: a positive value becomes 0, as does one that is not finite.
  duckDepth_ = Mathf::IsFinite(decibels) ? Mathf::Clamp(decibels, Decibels::kSilence, 0.0f) : 0.0f;
  duckAttack_ = Mathf::IsFinite(attackSeconds) ? std::max(0.0f, attackSeconds) : 0.0f;
  duckRelease_ = Mathf::IsFinite(releaseSeconds) ? std::max(0.0f, releaseSeconds) : 0.0f;
  // AdvanceDucking skips groups without a trigger, so ducking left here would never be released.
  if (!duckTrigger_) duckDecibels_ = 0.0f;
}

float AudioMixerGroup::duckTargetDecibels() const { return duckTriggered_ ? duckDepth_ : 0.0f; }

void AudioMixerGroup::MarkSounding(std::uint64_t block) {
  // A group already marked for this block has had its parents marked too, so the walk can stop
  // there. Marks start at 0, so block numbers must start above it.
  for (AudioMixerGroup* g = this; g && g->soundingBlock_ != block; g = g->parent_.get()) g->soundingBlock_ = block;
}

void AudioMixerGroup::AdvanceDucking(std::uint64_t block, float seconds) {
  // Stops at the first group already moved on in this block, so groups sharing a parent do not
  // advance it twice.
  for (AudioMixerGroup* g = this; g && g->advancedBlock_ != block; g = g->parent_.get()) {
    g->advancedBlock_ = block;
    if (!g->duckTrigger_) continue;
    g->duckTriggered_ = g->duckTrigger_->Sounding(block);
    const float target = g->duckTargetDecibels();
    if (g->duckDecibels_ == target) continue;
    // Straight lines in decibels: the whole depth in the attack (going down) or the release (up).
    const float span = std::fabs(g->duckDepth_);
    const float time = target < g->duckDecibels_ ? g->duckAttack_ : g->duckRelease_;
    // With a depth of -10 dB, an attack of 0.05 s and a block of 0.016 s, the step is 3.2 dB:
    // -3.2, -6.4, -9.6, then -10. The larger of depth and current ducking is used so that a depth
    // changed to 0 midway still lets go. A time of 0 steps over the full 80 dB range at once.
    const float step = time > 0.0f ? std::max(span, std::fabs(g->duckDecibels_)) * seconds / time : 80.0f;
    g->duckDecibels_ = target < g->duckDecibels_ ? std::max(target, g->duckDecibels_ - step)
                                                 : std::min(target, g->duckDecibels_ + step);
  }
}

AudioMixer::AudioMixer(std::string name) : name_(std::move(name)) {
  // master() returns the first group, so this one must be added before any other.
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

// Names need not be unique; the group added first wins.
std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(std::string_view name) const {
  for (const auto& group : groups_)
    if (group->name() == name) return group;
  return nullptr;
}

// The pointer goes into exposed_ and holds only until the next ExposeVolume, which may move the
// entries.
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
  // The volume as set, without ducking.
  decibels = e->group->volumeDecibels();
  return true;
}

bool AudioMixer::ClearFloat(std::string_view parameter) {
  const Exposed* e = Find(parameter);
  if (!e) return false;
  // The parameter stays exposed; only its group's volume changes.
  e->group->SetVolumeDecibels(0.0f);
  return true;
}

}  // namespace engine
