#include "engine/window/UiCover.h"

#include "engine/core/Object.h"
#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {
struct Band {
  float from, to;  // picture rows, bottom up
};

// A plain image that paints every pixel of its frame in one opaque colour, spanning the width.
bool FullWidthOpaque(const Image& image, float width, float scale, Band& band) {
  if (!image.IsDrawn() || !image.sprite.empty() || image.fillAmount < 1.0f) return false;
  // A button's picture darkens and fades with its state.
  if (image.GetComponent<Selectable>()) return false;
  if (image.EffectiveAlpha() < 1.0f) return false;
  const auto corners = image.rectTransform()->GetWorldCorners();  // bottom-left, top-left, top-right, bottom-right
  // Upright only: a turned frame leaves corners of the rows uncovered.
  if (corners[0].x != corners[1].x || corners[0].y != corners[3].y) return false;
  if (corners[0].x * scale > 0.5f || corners[2].x * scale < width - 0.5f) return false;
  band = {corners[0].y * scale, corners[2].y * scale};
  return band.to > band.from;
}
}  // namespace

CoveredRows OpaqueBars(int width, int height) {
  const float scale = static_cast<float>(width) / static_cast<float>(std::max(Screen::width(), 1));
  std::vector<Band> bands;
  for (Image* image : Object::FindObjectsOfType<Image>()) {
    Band band{};
    if (FullWidthOpaque(*image, static_cast<float>(width), scale, band)) bands.push_back(band);
  }
  // Grown from each edge over the bars that touch or overlap what is covered so far.
  float bottom = 0, top = static_cast<float>(height);
  for (bool grew = true; grew;) {
    grew = false;
    for (const Band& band : bands) {
      if (band.from <= bottom + 0.5f && band.to > bottom) bottom = band.to, grew = true;
      if (band.to >= top - 0.5f && band.from < top) top = band.from, grew = true;
    }
  }
  CoveredRows rows;
  // Only whole rows: a partly covered row is still drawn.
  rows.bottom = std::clamp(static_cast<int>(std::floor(bottom)), 0, height);
  rows.top = std::clamp(static_cast<int>(std::floor(height - top)), 0, height - rows.bottom);
  return rows;
}

}  // namespace engine
