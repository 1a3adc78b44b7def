#pragma once
// Every sound of the game, made from its sources: the effect and music recipes in
// <assets>/Sounds/sources, and from every car record its two engine notes and its engine-start sound
// (through the engine model sources/engine.json). `corsavia-tools sound build` writes them as
// <assets>/Sounds/<name>.flac; a test makes them again and compares, so sources and files never drift.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace game {

struct BuiltSound {
  std::string name;
  int rate = 22050;
  std::vector<std::int16_t> samples;  // mono
};

namespace SoundCatalog {
constexpr const char* kSourcesFolder = "sources";
constexpr const char* kEngineModel = "engine.json";

// Every sound, in order of name. Sources or records that cannot be used are reported in `errors`
// (naming the file and the field) and their sounds left out.
std::vector<BuiltSound> Build(const std::filesystem::path& assetsRoot, std::vector<std::string>& errors);
// Writes every sound into `folder`; false with the reasons in `errors`.
bool Write(const std::vector<BuiltSound>& sounds, const std::filesystem::path& folder, std::vector<std::string>& errors);
}  // namespace SoundCatalog

}  // namespace game
