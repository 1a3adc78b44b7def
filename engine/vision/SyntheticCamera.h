#pragma once
// Camera pictures made from target pictures, for the recognition tests, the benchmark and the headless
// scan: a target seen under a random perspective, scale, rotation and position over a cluttered
// background, with uneven lighting, blur, sensor noise and a random object partly in front of it; or
// the clutter alone. A clip is a short run of pictures of one view with the small motion of a hand-held
// camera. Every choice comes from the seed.
#include "engine/image/Picture.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine::ar {

struct ViewRanges {
  float minWidthShare = 0.35f, maxWidthShare = 0.8f;  // the target's width over the picture's
  float maxTiltDegrees = 40.0f;                       // away from facing the camera, about both axes
  float minGain = 0.6f, maxGain = 1.4f;               // lighting
  float maxShading = 0.3f;                            // a brightness ramp across the picture
  float maxBlurSigma = 1.6f;                          // pixels
  float minNoise = 2.0f, maxNoise = 8.0f;             // grey levels, standard deviation
  float occlusionChance = 0.35f;
  float maxOccludedShare = 0.25f;                     // of the target's width and height
};

class SyntheticCamera {
 public:
  SyntheticCamera(int width, int height, std::uint32_t seed, ViewRanges ranges = {});
  ~SyntheticCamera();

  // `frames` pictures of one view of the target (null: the clutter alone, with the same motion).
  std::vector<Picture> Clip(const Picture* target, int frames);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::ar
