#pragma once
// The outside addresses the game uses, as settings: each has a default and can be pointed elsewhere by
// an environment variable (tests point them at servers of their own).
//
//   CORSAVIA_GEOLOCATION_HOST   the IP geolocation service asked for the country ("/json" on it);
//                               by default the game server (CORSAVIA_SERVER) when one is set
//   CORSAVIA_PRIVACY_HOST_MY    host of the Malaysian privacy notice
//   CORSAVIA_PRIVACY_HOST_ID    host of the Indonesian privacy page
//   CORSAVIA_MOTORSPORT_PAGE    the motorsport news page of the garage
#include <string>

namespace game {

struct GameLinks {
  std::string geolocationHost;
  std::string privacyHostMY;
  std::string privacyHostID;
  std::string motorsportPage;
  // The country request gives up after this long; the language then decides.
  double geolocationTimeoutSeconds = 5.0;

  // The defaults, with the environment's overrides.
  static GameLinks FromEnvironment();
  // The links of this run (FromEnvironment on first use; tests may change them).
  static GameLinks& Current();
};

}  // namespace game
