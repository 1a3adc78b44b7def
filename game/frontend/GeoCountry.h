#pragma once
// Finds the player's region ("MY" or "ID", the local stored "Country") once per installation: from the
// country of the device's public address as an IP geolocation service reports it (a GET of "/json" on
// the configured host), else from the system language. Every path stores a region, so the request is
// made only while none is stored.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

#include <optional>
#include <string>

namespace game {

// The fields of the service's JSON answer the game reads.
struct GeoData {
  std::string status;
  std::string countryCode;
  std::string query;
};

class GeoCountry : public engine::Component {
 public:
  // The answer read into a GeoData; the reader's failure in `error` when it cannot be.
  static std::optional<GeoData> ParseGeoData(const std::string& text, std::string* error);
  // The region of a country code: "ID" for Indonesia, "MY" for Malaysia, Singapore and Thailand; none
  // for any other code (the language decides then).
  static std::optional<std::string> RegionOfCountry(const std::string& countryCode);

  static void SetCountry(const std::string& id);
  // "MY" when the engine does not recognise the system language (Malay devices), else "ID".
  static void AssignCountryWithLanguage();
  engine::Routine LookForCountry();

  // The request has been answered and a region stored (or none was needed).
  bool finished() const { return finished_; }

  void Start() override;

 private:
  bool finished_ = false;
};

}  // namespace game
