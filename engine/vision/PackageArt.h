#pragma once
// The front of a toy's package, painted from a small recipe: a two-colour gradient, a field of
// overlapping shapes, a stripe band, a halftone patch, a barcode, a car silhouette with its wheels, a
// badge, and the recipe's texts. Every random choice comes from the recipe's seed, so one recipe always
// gives the same picture, and different seeds give pictures that share few features, which is what an
// image target needs to be told from the others.
#include "engine/image/Picture.h"
#include "engine/math/Color32.h"

#include <cstdint>
#include <string>

namespace engine::ar {

struct PackageArtRecipe {
  int width = 480;
  int height = 320;
  std::string title;     // the car's name, large
  std::string subtitle;  // such as the year
  std::string code;      // the car's short code, huge in a corner
  std::string tagline;   // a small line at the bottom
  Color32 primary{200, 40, 40, 255};
  Color32 secondary{250, 220, 60, 255};
  Color32 accent{20, 30, 90, 255};
  std::uint32_t seed = 1;
};

Picture PaintPackageArt(const PackageArtRecipe& recipe);

}  // namespace engine::ar
