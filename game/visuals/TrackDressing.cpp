/*
 * Decides which parts of a track's model each dressing object draws, by the stretch number at the
 * end of a part's name. The track's own object takes the whole model, or only the unnumbered parts
 * while the track is streamed; a portion's object takes the numbered parts in its range. Both load
 * the same model path and differ in their filter's part list. An empty list means every part, so a
 * filter with nothing to show is disabled instead.
 */
#include "game/visuals/TrackDressing.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/Drawing.h"
#include "engine/render/ModelFile.h"
#include "engine/render/ModelFilter.h"
#include "engine/render/Renderer.h"
#include "game/art/ArtBuild.h"
#include "game/art/TrackArt.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace game {
using namespace engine;

namespace {
// The stretch a part belongs to, from the digits after its last '_'; -1 for none.
int StretchOf(const std::string& name) {
  const size_t underscore = name.rfind('_');
  // "Kerb_12" gives 12, while "Kerb" and "Kerb_" give -1. More than six digits are refused too, so
  // the largest result is 999999 and the sum below cannot overflow an int.
  if (underscore == std::string::npos || underscore + 1 >= name.size() || name.size() - underscore > 7) return -1;
  int stretch = 0;
  for (size_t i = underscore + 1; i < name.size(); ++i) {
    // One character that is not a digit makes the whole ending no number: "Rock_2b" belongs to no
    // stretch.
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return -1;
    stretch = stretch * 10 + (name[i] - '0');
  }
  return stretch;
}
}  // namespace

// Both ends are included. firstStretch must not be negative, or parts of no stretch, which read as
// -1, would be let in.
std::vector<int> StretchParts(const Model& dressing, int firstStretch, int lastStretch) {
  std::vector<int> parts;
  for (int i = 0; i < static_cast<int>(dressing.parts.size()); ++i) {
    const int stretch = StretchOf(dressing.parts[i].name);
    if (stretch >= firstStretch && stretch <= lastStretch) parts.push_back(i);
  }
  return parts;
}

std::vector<int> PartsOfNoStretch(const Model& dressing) {
  std::vector<int> parts;
  for (int i = 0; i < static_cast<int>(dressing.parts.size()); ++i)
    if (StretchOf(dressing.parts[i].name) < 0) parts.push_back(i);
  return parts;
}

bool StreamedTrackDressing::IsStreamed(const std::string& trackName) {
  // A marker on an inactive object or a disabled one does not count.
  for (const StreamedTrackDressing* marker : Object::FindObjectsOfType<StreamedTrackDressing>())
    if (marker->isActiveAndEnabled() && marker->trackName == trackName) return true;
  return false;
}

void DressTrack(Object* trackModel, const std::string& trackName) {
  if (!Drawing::Active()) return;  // only ever seen: a run that draws nothing does not read it
  auto model = ModelFile::Load(art::TrackModelPath(trackName));
  Object* dressing = Object::Create("Dressing");
  dressing->transform()->SetParent(trackModel->transform(), false);
  auto* filter = dressing->AddComponent<ModelFilter>();
  filter->model = model;
  filter->scenery = true;
  if (model->standIn) return;
  // Asked once, while dressing: the marker must already be active by now, since a later one does
  // not change this part list.
  if (StreamedTrackDressing::IsStreamed(trackName)) {
    filter->parts = PartsOfNoStretch(*model);
    // An empty list would mean every part.
    if (filter->parts.empty()) filter->SetEnabled(false);
  }
  // A renderer that draws nothing on each collider object keeps its plain surface off the screen.
  for (const char* name : {"Road", "Walls"}) {
    if (Transform* child = trackModel->transform()->Find(name)) {
      auto* hidden = child->gameObject()->AddComponent<MeshRenderer>();
      hidden->SetEnabled(false);
    }
  }
}

Object* DressPortion(Transform* portion, const std::string& trackName, int firstSection, int lastSection) {
  Object* dressing = Object::Create("Dressing");
  dressing->transform()->SetParent(portion, false);
  if (!Drawing::Active()) return dressing;
  auto model = ModelFile::Load(art::TrackModelPath(trackName));
  auto* filter = dressing->AddComponent<ModelFilter>();
  filter->scenery = true;
  if (model->standIn) return dressing;  // the track's own dressing shows the stand-in
  filter->model = model;
  // Whole division finds the stretches: at 4 sections each, sections 6 to 9 would give stretches 1
  // to 2. A stretch only partly inside the range is shown whole.
  filter->parts = StretchParts(*model, firstSection / art::kSectionsPerStretch, lastSection / art::kSectionsPerStretch);
  if (filter->parts.empty()) filter->SetEnabled(false);
  return dressing;
}

}  // namespace game
