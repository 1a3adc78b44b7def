#pragma once
// A mixer: a tree of groups under "Master", each with a volume in decibels, and named parameters that
// expose group volumes to code (the settings sliders set "musicVolume" and "sfxVolume"). A source sends
// its sound through one group (AudioSource::outputAudioMixerGroup); the sound is scaled by the volume of
// that group and of every group above it.
//
//   auto mixer = AudioMixer::Create("Main");
//   auto music = mixer->AddGroup("Music");
//   mixer->ExposeVolume("musicVolume", music);
//   mixer->SetFloat("musicVolume", -40.0f);
//   music->DuckUnder(interface, -10.0f);   // music 10 dB lower while an interface sound plays
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioMixerGroup {
 public:
  AudioMixerGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent)
      : name_(std::move(name)), parent_(std::move(parent)) {}

  const std::string& name() const { return name_; }
  const AudioMixerGroup* parent() const { return parent_.get(); }
  float volumeDecibels() const { return volumeDecibels_; }
  // Clamped to -80 .. 20 dB.
  void SetVolumeDecibels(float decibels);
  // The linear gain of this group times that of every group above it, ducking included.
  float EffectiveGain() const;

  // Ducking: while a sound is heard through `trigger` (or a group under it), this group is lowered by
  // `decibels` (negative), reached in `attackSeconds` and let go in `releaseSeconds`, in straight
  // lines in decibels. One trigger per group; a later call replaces it, a null trigger removes it.
  void DuckUnder(std::shared_ptr<AudioMixerGroup> trigger, float decibels, float attackSeconds = 0.05f,
                 float releaseSeconds = 0.3f);
  // How far the group is lowered now, in decibels (0 or negative).
  float duckDecibels() const { return duckDecibels_; }
  // The target of the ducking now: the ducking depth while the trigger sounds, else 0.
  float duckTargetDecibels() const;

  // Before each block the mixer marks the groups that something is heard through (and those above
  // them), then moves the ducking of the groups its sources play through (and those above them) on by
  // the block's length, once each per block.
  void MarkSounding(std::uint64_t block);
  bool Sounding(std::uint64_t block) const { return soundingBlock_ == block; }
  void AdvanceDucking(std::uint64_t block, float seconds);

 private:
  std::string name_;
  std::shared_ptr<AudioMixerGroup> parent_;
  float volumeDecibels_ = 0.0f;
  std::shared_ptr<AudioMixerGroup> duckTrigger_;
  float duckDepth_ = 0.0f;
  float duckAttack_ = 0.05f;
  float duckRelease_ = 0.3f;
  float duckDecibels_ = 0.0f;
  bool duckTriggered_ = false;
  std::uint64_t soundingBlock_ = 0;
  std::uint64_t advancedBlock_ = 0;
};

class AudioMixer {
 public:
  static std::shared_ptr<AudioMixer> Create(std::string name);

  const std::string& name() const { return name_; }
  const std::shared_ptr<AudioMixerGroup>& master() const { return groups_.front(); }
  // A new group under `parent` (the master group when none is given).
  std::shared_ptr<AudioMixerGroup> AddGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent = nullptr);
  std::shared_ptr<AudioMixerGroup> FindGroup(std::string_view name) const;

  // Exposes the volume of `group` (a group of this mixer) as `parameter`. Refused (logged) for a name
  // already taken or a group of another mixer.
  bool ExposeVolume(std::string parameter, const std::shared_ptr<AudioMixerGroup>& group);
  // Sets an exposed parameter in decibels (clamped to -80 .. 20). false, with a logged error, for an
  // unknown parameter or a value that is not a number.
  bool SetFloat(std::string_view parameter, float decibels);
  // false (value untouched) for an unknown parameter.
  bool GetFloat(std::string_view parameter, float& decibels) const;
  // Puts the parameter back to 0 dB.
  bool ClearFloat(std::string_view parameter);

 private:
  explicit AudioMixer(std::string name);
  struct Exposed {
    std::string parameter;
    std::shared_ptr<AudioMixerGroup> group;
  };
  const Exposed* Find(std::string_view parameter) const;

  std::string name_;
  std::vector<std::shared_ptr<AudioMixerGroup>> groups_;
  std::vector<Exposed> exposed_;
};

}  // namespace engine
