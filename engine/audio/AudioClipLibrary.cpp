/*
 * Looks sounds up in one map that lives for the whole run. Find checks the name, loads the file
 * through AudioClip::Load and stores the result, null included, so a bad name or file costs one
 * attempt and one log line until Clear.
 */
#include "engine/audio/AudioClipLibrary.h"

#include "engine/log/Log.h"
#include "engine/storage/Folders.h"

#include <map>

namespace engine::AudioClipLibrary {

namespace {
std::map<std::string, std::shared_ptr<AudioClip>, std::less<>>& Clips() {
  static std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips;
  return clips;
}

// Names are file stems inside the sounds folder, nothing that climbs out of it.
bool SafeName(const std::string& name) {
  if (name.empty() || name.size() > 128) return false;
  for (char c : name) {
    // Dots and slashes are not in the set, so "../x" fails.
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}
}  // namespace

std::filesystem::path Folder() { return Folders::AssetsPath() / kFolder; }

std::shared_ptr<AudioClip> Find(const std::string& name) {
  auto& clips = Clips();
  if (auto found = clips.find(name); found != clips.end()) return found->second;
  std::shared_ptr<AudioClip> clip;
  if (!SafeName(name)) {
    Log::Error("Audio: \"{}\" is not a sound name", name);
  } else {
    clip = AudioClip::Load((Folder() / (name + kExtension)).string());
  }
  clips.emplace(name, clip);
  return clip;
}

// Clips still held elsewhere live on through their shared pointers.
void Clear() { Clips().clear(); }

}  // namespace engine::AudioClipLibrary
