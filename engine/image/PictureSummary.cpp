/*
 * Answers questions about rectangles in constant time from three running-sum tables, one for each
 * kind of mark: see-through, unlike the left neighbour, unlike the one above. The constructor
 * copies the pixels and fills the tables in a single pass; Look clips its rectangle, then asks
 * Count whether any mark lies inside. Nothing is updated afterwards, so later changes to the
 * source picture do not show.
 */
#include "engine/image/PictureSummary.h"

#include <algorithm>

namespace engine {

PictureSummary::PictureSummary(const Picture& picture) : width_(picture.width()), height_(picture.height()) {
  pixels_.reserve(static_cast<size_t>(width_) * static_cast<size_t>(height_));
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) pixels_.push_back(picture.GetPixel(x, y));
  // The extra first row and column stay zero, so sums that start at the picture's edge need no
  // special case.
  const size_t cells = static_cast<size_t>(width_ + 1) * static_cast<size_t>(height_ + 1);
  seeThrough_.assign(cells, 0);
  leftDiffers_.assign(cells, 0);
  aboveDiffers_.assign(cells, 0);
  auto at = [this](int x, int y) { return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)]; };
  auto cell = [this](int x, int y) { return static_cast<size_t>(y) * static_cast<size_t>(width_ + 1) + static_cast<size_t>(x); };
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const Color32 p = at(x, y);
      const std::uint32_t marks[3] = {p.a < 255 ? 1u : 0u, x > 0 && !(at(x - 1, y) == p) ? 1u : 0u,
                                      y > 0 && !(at(x, y - 1) == p) ? 1u : 0u};
      std::vector<std::uint32_t>* tables[3] = {&seeThrough_, &leftDiffers_, &aboveDiffers_};
      for (int i = 0; i < 3; ++i) {
        std::vector<std::uint32_t>& t = *tables[i];
        // The cells to the left and above both include the block up to (x, y), so it is taken off
        // once. Both must already be filled, which the row-by-row order ensures.
        t[cell(x + 1, y + 1)] = marks[i] + t[cell(x, y + 1)] + t[cell(x + 1, y)] - t[cell(x, y)];
      }
    }
  }
}

std::uint32_t PictureSummary::Sum(const std::vector<std::uint32_t>& table, int x, int y) const {
  return table[static_cast<size_t>(y) * static_cast<size_t>(width_ + 1) + static_cast<size_t>(x)];
}

std::uint32_t PictureSummary::Count(const std::vector<std::uint32_t>& table, int x0, int y0, int x1, int y1) const {
  // Look relies on this for regions one pixel wide or high, where its start plus one reaches the
  // end and there are no neighbours to compare.
  if (x1 <= x0 || y1 <= y0) return 0;
  // With every pixel marked, [1, 3) x [1, 3) gives 9 - 3 - 3 + 1 = 4.
  return Sum(table, x1, y1) - Sum(table, x0, y1) - Sum(table, x1, y0) + Sum(table, x0, y0);
}

PictureRegionLook PictureSummary::Look(int x0, int y0, int x1, int y1) const {
  x0 = std::clamp(x0, 0, width_), x1 = std::clamp(x1, 0, width_);
  y0 = std::clamp(y0, 0, height_), y1 = std::clamp(y1, 0, height_);
  PictureRegionLook look;
  if (x1 <= x0 || y1 <= y0) return look;
  look.opaque = Count(seeThrough_, x0, y0, x1, y1) == 0;
  // One colour when no pixel differs from its neighbour inside the region, along rows and columns.
  look.uniform = Count(leftDiffers_, x0 + 1, y0, x1, y1) == 0 && Count(aboveDiffers_, x0, y0 + 1, x1, y1) == 0;
  if (look.uniform) look.color = pixels_[static_cast<size_t>(y0) * static_cast<size_t>(width_) + static_cast<size_t>(x0)];
  return look;
}

}  // namespace engine
