#pragma once
// The model an object draws, in the colours of the nearest MeshRenderer at or above it: a material
// named "Paint" takes the renderer's paint (its last material); a see-through paint (a ghost's) makes
// every part see-through; `silhouette` draws every part in the paint alone (a car not yet revealed).
// A car's body and each of its wheels are objects of their own showing parts of one model, so the
// wheels turn with their own transforms.
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/render/Model.h"
#include "engine/render/ModelFile.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class ModelFilter : public Component {
 public:
  std::shared_ptr<const Model> model;
  // Or the model's file, read the first time the object is drawn: a run that draws nothing (headless)
  // never reads the models of a garage it does not show.
  std::filesystem::path modelFile;
  // `model`, read from `modelFile` first when it is not set yet.
  const std::shared_ptr<const Model>& DrawnModel() {
    if (!model && !modelFile.empty()) model = ModelFile::Load(modelFile);
    return model;
  }
  std::vector<int> parts;      // the parts drawn; empty: all of them
  bool partsAtOrigin = false;  // parts drawn at this object rather than where the model places them
  bool silhouette = false;
  // The placements of parts named "Scenery..." thinned out with the quality level's scenery density.
  bool scenery = false;
  // Colours and glow of materials by name, over the model's own (brake lights coming on).
  struct Override {
    Color color;
    float emission;
  };
  std::map<std::string, Override, std::less<>> overrides;
};

}  // namespace engine
