#pragma once
// What any upright rectangle of a picture holds, answered at once: whether every pixel in it is opaque,
// and whether all of them are one colour (and which). Built once per picture from running sums, so
// that a screen asking about the parts of its sliced panels every frame pays nothing per pixel.
#include "engine/image/Picture.h"
#include "engine/math/Color32.h"

#include <cstdint>
#include <vector>

namespace engine {

struct PictureRegionLook {
  bool opaque = false;   // every pixel's alpha is 255
  bool uniform = false;  // every pixel is `color`
  Color32 color{0, 0, 0, 0};
};

class PictureSummary {
 public:
  explicit PictureSummary(const Picture& picture);

  int width() const { return width_; }
  int height() const { return height_; }

  // Pixels [x0, x1) x [y0, y1), row 0 at the top, clipped to the picture. An empty region is neither
  // opaque nor uniform.
  PictureRegionLook Look(int x0, int y0, int x1, int y1) const;

 private:
  // Count of marked pixels in [0, x) x [0, y) of a table with one more row and column than the picture.
  std::uint32_t Sum(const std::vector<std::uint32_t>& table, int x, int y) const;
  std::uint32_t Count(const std::vector<std::uint32_t>& table, int x0, int y0, int x1, int y1) const;

  int width_ = 0;
  int height_ = 0;
  std::vector<Color32> pixels_;
  std::vector<std::uint32_t> seeThrough_;   // alpha below 255
  std::vector<std::uint32_t> leftDiffers_;  // unlike the pixel to its left (0 in the first column)
  std::vector<std::uint32_t> aboveDiffers_; // unlike the pixel above it (0 in the first row)
};

}  // namespace engine
