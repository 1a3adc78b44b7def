#pragma once
// The game's sounds by name, as records and scene values name them ("ALDA_Start", "UI_Valid"): the
// file <assets>/Sounds/<name>.flac, read on first use and shared from then on. A missing or broken
// file is logged once and stays missing (nullptr), and play goes on without that sound.
#include "engine/audio/AudioClip.h"

#include <filesystem>
#include <memory>
#include <string>

namespace engine::AudioClipLibrary {

constexpr const char* kFolder = "Sounds";
constexpr const char* kExtension = ".flac";

// <assets>/Sounds.
std::filesystem::path Folder();
std::shared_ptr<AudioClip> Find(const std::string& name);
// Forgets every clip read (tests that point the assets elsewhere).
void Clear();

}  // namespace engine::AudioClipLibrary
