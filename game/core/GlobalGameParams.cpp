/*
 * Picks a region's parameters by exact country code, returning the caller's own object uncopied.
 */
#include "game/core/GlobalGameParams.h"

namespace game {

const GlobalGameParams& RegionalParams(std::string_view country, const GlobalGameParams& myParams,
                                       const GlobalGameParams& idParams) {
  return country == "MY" ? myParams : idParams;
}

}  // namespace game
