#pragma once
// How far one picture is from another, for reference-picture tests: software rendering differs by a
// shade here and there between runs and machines, so pictures are compared by how many pixels differ
// clearly and by how much on average, never byte for byte.
#include "engine/image/Picture.h"

namespace engine {

struct ImageDifference {
  bool sameSize = false;
  double meanDifference = 0;  // mean over pixels of the largest channel difference, 0..255
  double differingShare = 0;  // share of pixels whose largest channel difference exceeds the threshold
  int largestDifference = 0;
  // Within both limits (and of the same size).
  bool Within(double maxMean, double maxShare) const {
    return sameSize && meanDifference <= maxMean && differingShare <= maxShare;
  }
};

// `threshold`: a channel difference up to this counts as the same.
ImageDifference CompareImages(const Picture& reference, const Picture& picture, int threshold = 24);
// A picture of where they differ: the reference dimmed, differing pixels in red.
Picture DifferenceImage(const Picture& reference, const Picture& picture, int threshold = 24);

}  // namespace engine
