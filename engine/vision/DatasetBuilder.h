#pragma once
// Makes an image target from its picture: the binary features the tracker matches camera pictures
// against (ORB keypoints and descriptors over a scale pyramid) and a small grey thumbnail for the pose
// check. The tools build the datasets with it; the game only reads them.
#include "engine/ar/ImageTargetDataset.h"
#include "engine/image/Picture.h"

#include <string>

namespace engine::ar {

struct TargetFeatureSettings {
  int features = 500;        // the strongest keypoints kept
  int thumbnailWidth = 64;   // pixels; the height keeps the picture's proportions
};

ImageTarget BuildImageTarget(const std::string& name, const Picture& picture, float widthMetres,
                             const TargetFeatureSettings& settings = {});

}  // namespace engine::ar
