#pragma once
// Every model and picture the game shows, made from the sources under assets/art/sources and the
// track models under assets/tracks. `corsavia-tools art build` writes them under assets/art; a test
// makes them again and compares byte for byte, so sources and outputs never drift apart.
//
//   assets/art/models/cars/<ID>.glb          a car per description in sources/cars/
//   assets/art/models/tracks/<track>.glb     the dressing of each track model
//   assets/art/models/garage/{Showroom,Podium}.glb
//   assets/art/models/scenery/Houses.glb      the hamlets' house kinds from sources/houses.json
//   assets/art/textures/<name>.png           a picture per line of sources/textures.json
//   assets/art/textures/ui/<name>.png        a screen picture per line of sources/icons.json
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace game::art {

struct ArtFile {
  std::filesystem::path path;  // relative to the assets folder
  std::vector<std::uint8_t> bytes;
};

// All of them, in a fixed order; false with the reason (naming the source) when a source is broken.
bool BuildAllArt(const std::filesystem::path& assets, std::vector<ArtFile>& out, std::string& error);

// Where the game finds a car's model, a track's dressing, the showroom's models and the houses.
std::filesystem::path CarModelPath(const std::string& carID);
std::filesystem::path TrackModelPath(const std::string& trackName);
std::filesystem::path ShowroomModelPath(const std::string& name);
std::filesystem::path HouseModelPath();

}  // namespace game::art
