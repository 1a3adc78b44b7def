#include "game/visuals/TrackDressing.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/ModelFile.h"
#include "engine/render/ModelFilter.h"
#include "engine/render/Renderer.h"
#include "game/art/ArtBuild.h"

namespace game {
using namespace engine;

void DressTrack(Object* trackModel, const std::string& trackName) {
  auto model = ModelFile::Load(art::TrackModelPath(trackName));
  Object* dressing = Object::Create("Dressing");
  dressing->transform()->SetParent(trackModel->transform(), false);
  auto* filter = dressing->AddComponent<ModelFilter>();
  filter->model = model;
  filter->scenery = true;
  if (model->standIn) return;
  // A renderer that draws nothing on each collider object keeps its plain surface off the screen.
  for (const char* name : {"Road", "Walls"}) {
    if (Transform* child = trackModel->transform()->Find(name)) {
      auto* hidden = child->gameObject()->AddComponent<MeshRenderer>();
      hidden->SetEnabled(false);
    }
  }
}

}  // namespace game
