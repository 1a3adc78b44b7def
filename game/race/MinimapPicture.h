#pragma once
// The track's minimap picture laid flat over the world where it shows the road, on the minimap layer,
// which only the minimap's camera draws: from above, that camera sees the picture under the car.
#include "engine/render/Model.h"

#include <filesystem>
#include <memory>

namespace engine {
class Object;
}

namespace game {

class RaceTrackManager;

// A flat square at height 0 covering what the track's minimap picture covers, its picture coordinates
// those of the picture (u to the right, v down the picture from its top row), lit by itself; the picture
// is the file at `picture`, see-through where it is.
std::shared_ptr<const engine::Model> MinimapPictureModel(const RaceTrackManager& track, const std::filesystem::path& picture);

// The picture's object, on the minimap layer; nullptr (logged) when the track has no minimap picture
// or its file is missing.
engine::Object* LayMinimapPicture(const RaceTrackManager& track);

}  // namespace game
