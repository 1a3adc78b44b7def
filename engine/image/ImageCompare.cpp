/*
 * Measures how far two pictures are apart, either as a few numbers or as a picture marking the
 * places. Both functions judge a pixel by whichever channel differs most, alpha included, so a
 * change in one channel is not averaged away by the other three. CompareImages measures only
 * pictures of equal, non-empty size, while DifferenceImage covers the top-left area both have.
 */
#include "engine/image/ImageCompare.h"

#include <algorithm>
#include <cstdlib>

namespace engine {

namespace {
int LargestChannelDifference(Color32 a, Color32 b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
}
}  // namespace

ImageDifference CompareImages(const Picture& reference, const Picture& picture, int threshold) {
  ImageDifference result;
  result.sameSize = reference.width() == picture.width() && reference.height() == picture.height() &&
                    reference.width() > 0 && reference.height() > 0;
  // The measurements stay zero here, so zeros mean a match only when sameSize is true. Returning
  // now also keeps the divisions below from having zero pixels.
  if (!result.sameSize) return result;
  long long sum = 0, differing = 0;
  for (int y = 0; y < reference.height(); ++y) {
    for (int x = 0; x < reference.width(); ++x) {
      const int d = LargestChannelDifference(reference.GetPixel(x, y), picture.GetPixel(x, y));
      sum += d;
      // Strictly above: at a threshold of 24, a difference of 24 adds nothing here and 25 adds
      // one, though both went into the sum.
      differing += d > threshold;
      result.largestDifference = std::max(result.largestDifference, d);
    }
  }
  const double pixels = static_cast<double>(reference.width()) * reference.height();
  result.meanDifference = static_cast<double>(sum) / pixels;
  result.differingShare = static_cast<double>(differing) / pixels;
  return result;
}

Picture DifferenceImage(const Picture& reference, const Picture& picture, int threshold) {
  const int width = std::min(reference.width(), picture.width());
  const int height = std::min(reference.height(), picture.height());
  Picture out(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Color32 r = reference.GetPixel(x, y);
      const bool differs = LargestChannelDifference(r, picture.GetPixel(x, y)) > threshold;
      out.SetPixel(x, y, differs ? Color32{255, 0, 0, 255}
                                 : Color32{static_cast<std::uint8_t>(r.r / 3), static_cast<std::uint8_t>(r.g / 3),
                                           static_cast<std::uint8_t>(r.b / 3), 255});
    }
  }
  return out;
}

}  // namespace engine
