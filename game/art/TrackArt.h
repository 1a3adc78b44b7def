#pragma once
// A track's dressing, made from its track model: the asphalt with its lane markings (edge lines, dashed
// lines between lanes that end where lanes merge), the start/finish line under a gantry, red and white
// kerbs where the road bends hard, barriers along the walls (concrete on a circuit, guard rails on the
// coast road), and the land: on a circuit grass, run-off, a grandstand and a pit wall; on the coast road
// hills and cliffs on the inland side, a beach and the sea on the other, following the road's heights.
// Trees, rocks, lamp posts and bend signs are placed from the road (never on it) in one part per kind
// and stretch of road, in an order whose every prefix is spread evenly, so the renderer can thin them
// by taking the first share. Everything is cut into stretches of road so the far ones can be skipped.
#include "engine/render/Model.h"

#include <string>

namespace game {
class RaceTrackManager;
}

namespace game::art {

enum class TrackKind { Circuit, Coast };

// Sections of road per stretch; a part of one stretch ends its name in "_<stretch>".
constexpr int kSectionsPerStretch = 20;

struct TrackArtOptions {
  TrackKind kind = TrackKind::Circuit;
  unsigned seed = 1;
  // Picture files the materials name, relative to the model's folder.
  std::string texturesFolder = "../textures/";
};

engine::Model BuildTrackDressing(const RaceTrackManager& track, const TrackArtOptions& options);

// The height of the coast road's land `out` metres inland of a wall at `wallHeight`.
float CoastInlandHeight(float wallHeight, float out);

}  // namespace game::art
