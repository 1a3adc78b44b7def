#pragma once
// A track model object's dressing: the model the art tool made from the same track (road, markings,
// kerbs, barriers, land, scenery). Once dressed, the plain collider surfaces are no longer drawn; a
// dressing that cannot be read is logged and leaves them drawn, with the stand-in block at the start.
// A run that draws nothing (headless) reads no dressing.
//
// A streamed road's dressing follows its portions: while a StreamedTrackDressing names the track, the
// track's own dressing keeps only what belongs to no stretch of road (the sea, the start gantry), and
// each portion's scene shows its stretches with DressPortion, so they come and go with the portion.
#include "engine/core/Component.h"

#include <string>
#include <vector>

namespace engine {
class Object;
class Transform;
struct Model;
}  // namespace engine

namespace game {

void DressTrack(engine::Object* trackModel, const std::string& trackName);

// Marks a track's roadside as streamed by portions, for as long as it lives.
class StreamedTrackDressing : public engine::Component {
 public:
  std::string trackName;
  static bool IsStreamed(const std::string& trackName);
};

// Under `portion`, the dressing of the track's sections [firstSection, lastSection].
engine::Object* DressPortion(engine::Transform* portion, const std::string& trackName, int firstSection, int lastSection);

// The parts of a dressing that belong to stretches of road in [firstStretch, lastStretch] (their names
// end in "_<stretch>"), and those that belong to none.
std::vector<int> StretchParts(const engine::Model& dressing, int firstStretch, int lastStretch);
std::vector<int> PartsOfNoStretch(const engine::Model& dressing);

}  // namespace game
