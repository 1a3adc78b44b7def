#pragma once
// A track model object's dressing: the model the art tool made from the same track (road, markings,
// kerbs, barriers, land, scenery). Once dressed, the plain collider surfaces are no longer drawn; a
// dressing that cannot be read is logged and leaves them drawn, with the stand-in block at the start.
namespace engine {
class Object;
}

#include <string>

namespace game {

void DressTrack(engine::Object* trackModel, const std::string& trackName);

}  // namespace game
