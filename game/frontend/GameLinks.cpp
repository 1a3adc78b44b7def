#include "game/frontend/GameLinks.h"

#include <cstdlib>

namespace game {
namespace {
std::string Setting(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  return value && *value ? std::string(value) : std::string(fallback);
}
}  // namespace

GameLinks GameLinks::FromEnvironment() {
  GameLinks links;
  // The game server answers "/json" too: with one set, it is the geolocation service unless told otherwise.
  links.geolocationHost = Setting("CORSAVIA_GEOLOCATION_HOST", Setting("CORSAVIA_SERVER", "https://geo.corsavia.example").c_str());
  links.privacyHostMY = Setting("CORSAVIA_PRIVACY_HOST_MY", "https://my.corsavia.example");
  links.privacyHostID = Setting("CORSAVIA_PRIVACY_HOST_ID", "https://id.corsavia.example");
  links.motorsportPage = Setting("CORSAVIA_MOTORSPORT_PAGE", "https://corsavia.example/motorsport");
  return links;
}

GameLinks& GameLinks::Current() {
  static GameLinks links = FromEnvironment();
  return links;
}

}  // namespace game
