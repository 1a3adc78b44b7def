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

// Fewest picture pixels across the map's view for the picture to be worth showing: a long road drawn
// whole on one picture is a blur at the map's scale, and the world seen from above reads better.
inline constexpr float kLeastPixelsAcrossTheView = 64.0f;

// The picture's object, on the minimap layer, for a map whose camera shows `viewMetres` of the world
// across; nullptr (logged) when the track has no minimap picture, its file cannot be read, or it is too
// coarse for that view.
engine::Object* LayMinimapPicture(const RaceTrackManager& track, float viewMetres);

}  // namespace game
