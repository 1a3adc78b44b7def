/*
 * Turns the JSON sources and track models into encoded GLB and PNG bytes in memory, and names the
 * paths where the models are later looked up. BuildAllArt works through cars, textures, icons,
 * tracks, houses and showroom, appending each result to one list under a path relative to the
 * assets folder. It stops at the first broken source with that file's name in the error, and
 * entries appended before then stay in the list. The output folders are spelled out both there and
 * in the path functions, so the two must change together.
 */
#include "game/art/ArtBuild.h"

#include "engine/image/ImageFile.h"
#include "engine/render/ModelFile.h"
#include "engine/storage/Folders.h"
#include "game/art/CarArt.h"
#include "game/art/ShowroomArt.h"
#include "game/art/HouseArt.h"
#include "game/art/IconArt.h"
#include "game/art/TextureArt.h"
#include "game/art/TrackArt.h"
#include "game/track/RaceTrackManager.h"
#include "game/track/TrackModelFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>

namespace game::art {

namespace {
// A folder that cannot be opened sets the error code instead of throwing and gives an empty list,
// so a missing cars folder means no cars rather than a failure.
std::vector<std::filesystem::path> JsonFiles(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
  // Directory order is unspecified; sorting keeps the order of the built files the same on every
  // machine.
  std::sort(files.begin(), files.end());
  return files;
}

bool ReadJson(const std::filesystem::path& path, nlohmann::json& out, std::string& error) {
  std::ifstream in(path);
  if (!in) return error = path.string() + ": cannot be read", false;
  // With exceptions turned off, broken text comes back as a discarded value, which the next line
  // tests.
  out = nlohmann::json::parse(in, nullptr, false);
  if (out.is_discarded()) return error = path.string() + ": not JSON", false;
  return true;
}
}  // namespace

// The ID has to equal the stem of the car's source file, because BuildAllArt names the model after
// that file.
std::filesystem::path CarModelPath(const std::string& carID) {
  return engine::Folders::AssetsPath() / "art" / "models" / "cars" / (carID + ".glb");
}
std::filesystem::path TrackModelPath(const std::string& trackName) {
  return engine::Folders::AssetsPath() / "art" / "models" / "tracks" / (trackName + ".glb");
}
std::filesystem::path HouseModelPath() {
  return engine::Folders::AssetsPath() / "art" / "models" / "scenery" / "Houses.glb";
}
std::filesystem::path ShowroomModelPath(const std::string& name) {
  return engine::Folders::AssetsPath() / "art" / "models" / "garage" / (name + ".glb");
}

bool BuildAllArt(const std::filesystem::path& assets, std::vector<ArtFile>& out, std::string& error) {
  const std::filesystem::path sources = assets / "art" / "sources";
  for (const auto& file : JsonFiles(sources / "cars")) {
    nlohmann::json description;
    if (!ReadJson(file, description, error)) return false;
    std::string why;
    auto car = BuildCar(description, why);
    if (!car) return error = file.string() + ": " + why, false;
    out.push_back({std::filesystem::path("art/models/cars") / (file.stem().string() + ".glb"), engine::ModelFile::Encode(*car)});
  }

  nlohmann::json textures;
  if (!ReadJson(sources / "textures.json", textures, error)) return false;
  if (!textures.is_array()) return error = (sources / "textures.json").string() + ": not a list", false;
  for (const auto& description : textures) {
    // value() throws on anything but an object, so such an entry gets an empty name instead and is
    // refused on the next line.
    const std::string name = description.is_object() ? description.value("name", std::string()) : std::string();
    if (name.empty()) return error = (sources / "textures.json").string() + ": a picture without a name", false;
    std::string why;
    auto image = BuildTexture(description, why);
    if (!image) return error = (sources / "textures.json").string() + ": " + name + ": " + why, false;
    out.push_back({std::filesystem::path("art/textures") / (name + ".png"), engine::ImageFile::EncodePng(*image)});
  }

  nlohmann::json icons;
  if (!ReadJson(sources / "icons.json", icons, error)) return false;
  if (!icons.is_array()) return error = (sources / "icons.json").string() + ": not a list", false;
  // The same steps as for the textures, but the pictures go to the ui subfolder, so an icon and a
  // texture may share a name.
  for (const auto& description : icons) {
    const std::string name = description.is_object() ? description.value("name", std::string()) : std::string();
    if (name.empty()) return error = (sources / "icons.json").string() + ": a picture without a name", false;
    std::string why;
    auto image = BuildIcon(description, why);
    if (!image) return error = (sources / "icons.json").string() + ": " + name + ": " + why, false;
    out.push_back({std::filesystem::path("art/textures/ui") / (name + ".png"), engine::ImageFile::EncodePng(*image)});
  }

  for (const auto& file : JsonFiles(assets / "tracks")) {
    RaceTrackManager track;
    TrackModelFeatures features;
    if (!TrackModelFile::Load(file, track, features)) return error = file.string() + ": not a track model", false;
    TrackArtOptions options;
    const std::string stem = file.stem().string();
    // Searching from position 0 only makes this a prefix test: "CoastRoad2" is a coast track,
    // "OldCoastRoad" a circuit.
    options.kind = stem.rfind("CoastRoad", 0) == 0 ? TrackKind::Coast : TrackKind::Circuit;
    // A seed from the name's letters (FNV-1a), the same with every standard library.
    std::uint32_t seed = 2166136261u;
    // The unsigned product wraps at 32 bits, which the hash relies on. Renaming a track file
    // changes its seed.
    for (unsigned char c : stem) seed = (seed ^ c) * 16777619u;
    options.seed = seed % 100000u;
    // Relative to the model's own folder: two levels up from art/models/tracks is art, which holds
    // textures.
    options.texturesFolder = "../../textures/";
    out.push_back({std::filesystem::path("art/models/tracks") / (stem + ".glb"),
                   engine::ModelFile::Encode(BuildTrackDressing(track, options))});
  }

  nlohmann::json houses;
  if (!ReadJson(sources / "houses.json", houses, error)) return false;
  std::string why;
  auto houseModel = BuildHouses(houses, why);
  if (!houseModel) return error = (sources / "houses.json").string() + ": " + why, false;
  out.push_back({"art/models/scenery/Houses.glb", engine::ModelFile::Encode(*houseModel)});

  // The showroom and podium have no JSON source, so there is no failure to report for them here.
  out.push_back({"art/models/garage/Showroom.glb", engine::ModelFile::Encode(BuildShowroom("../../textures/"))});
  out.push_back({"art/models/garage/Podium.glb", engine::ModelFile::Encode(BuildPodium())});
  return true;
}

}  // namespace game::art
