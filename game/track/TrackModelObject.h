#pragma once
// Track model objects: what a challenge's trackManager template makes. The object carries the
// RaceTrackManager with the model's ring, its WaypointsContainer, and children for the road the ring
// describes ("Road", the surface, and "Walls", both on the default layer) and for each brake zone (a trigger
// box with a BrakeZone). The object is meant to stand at the origin unturned: the ring is in world
// coordinates.
#include "game/track/TrackModelFeatures.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace engine {
class Object;
}

namespace game {

class RaceTrackManager;

engine::Object* CreateTrackModelObject(std::string_view name, const RaceTrackManager& model,
                                       const TrackModelFeatures& features);

// Registers a template per track model file in the folder, named after the file's stem
// ("Circuit_ManagerA"). A file is read on the first Instantiate and kept; one that cannot be read makes
// no object (logged). Answers the number of templates registered.
// `dress`, when given, adds what the game hangs on every track model object (its traffic manager).
using TrackModelDressing = std::function<void(engine::Object&)>;
int RegisterTrackModelPrefabs(const std::filesystem::path& tracksFolder, TrackModelDressing dress = {});

}  // namespace game
