/*
 * Settles the stored region at start-up. Start ends at once when a region is stored; otherwise it
 * runs LookForCountry, which waits for the web answer, parses it and maps its country code to a
 * region. A failed request, an unreadable answer and an unmapped code all fall back to the system
 * language. Both routes write through SetCountry, and finished_ tells other code when to stop
 * waiting.
 */
#include "game/frontend/GeoCountry.h"

#include "engine/log/Log.h"
#include "engine/services/Platform.h"
#include "engine/services/WebRequest.h"
#include "engine/storage/JsonNesting.h"
#include "game/frontend/GameLinks.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>

namespace game {
using namespace engine;

namespace {
constexpr const char* kNotFound = "NotFound";
}

std::optional<GeoData> GeoCountry::ParseGeoData(const std::string& text, std::string* error) {
  const nlohmann::json json = engine::ParseNestingLimitedJson(text);
  // Discarded is tested apart from non-object only to word the error: a bare number or array is
  // valid JSON but has no fields to find.
  if (json.is_discarded() || !json.is_object()) {
    if (error) *error = json.is_discarded() ? "the answer is not JSON" : "the answer is not a JSON object";
    return std::nullopt;
  }
  GeoData data;
  const std::pair<const char*, std::string*> fields[] = {
      {"status", &data.status}, {"countryCode", &data.countryCode}, {"query", &data.query}};
  for (auto [key, field] : fields) {
    const auto found = json.find(key);
    // A missing or null field stays empty and is no error, so "{}" parses; its empty country code
    // then matches no region and the language decides.
    if (found == json.end() || found->is_null()) continue;
    if (!found->is_string()) {
      if (error) *error = std::string("\"") + key + "\" is not a string";
      return std::nullopt;
    }
    *field = found->get<std::string>();
  }
  return data;
}

std::optional<std::string> GeoCountry::RegionOfCountry(const std::string& countryCode) {
  if (countryCode == "ID") return "ID";
  if (countryCode == "MY" || countryCode == "SG" || countryCode == "TH") return "MY";
  return std::nullopt;
}

void GeoCountry::SetCountry(const std::string& id) {
  Platform* platform = Platform::Current();
  if (!platform) return;
  platform->settings().SetString("Country", id);
  platform->analytics().CustomEvent("SetCountry", {{"countryID", id}});
}

void GeoCountry::AssignCountryWithLanguage() {
  Platform* platform = Platform::Current();
  const bool recognised = platform && platform->application().GetSystemLanguage() != SystemLanguage::Unknown;
  SetCountry(recognised ? "ID" : "MY");
}

void GeoCountry::Start() {
  Platform* platform = Platform::Current();
  // The fallback text doubles as the "nothing stored" mark, so one comparison covers both a first
  // run and an absent platform.
  const std::string country = platform ? platform->settings().GetString("Country", kNotFound) : kNotFound;
  Log::Info("Country : " + country);
  if (country == kNotFound) {
    StartRoutine(LookForCountry());
  } else {
    finished_ = true;
  }
}

Routine GeoCountry::LookForCountry() {
  const GameLinks& links = GameLinks::Current();
  std::shared_ptr<WebRequest> request = WebRequest::Get(links.geolocationHost + "/json");
  request->SetTimeout(links.geolocationTimeoutSeconds);
  request->Send();
  std::function<bool()> done = [request] { return request->IsDone(); };
  co_await WaitUntil(done);
  // The flag is raised for failures too, or whoever polls it would wait forever. No co_await
  // follows, so the region is chosen in this same resumption.
  finished_ = true;
  if (!request->Succeeded()) {
    Log::Error("Error : " + request->Error());
    AssignCountryWithLanguage();
    co_return;
  }
  const std::string body = request->Text();
  Log::Info("Text : " + body);
  std::string error;
  const std::optional<GeoData> data = ParseGeoData(body, &error);
  if (!data) {
    Log::Error("Could not get geo data: " + error);
    AssignCountryWithLanguage();
    co_return;
  }
  Log::Info("User's Country: \"" + data->countryCode + "\"; Query: \"" + data->query + "\"");
  if (const std::optional<std::string> region = RegionOfCountry(data->countryCode)) {
    SetCountry(*region);
  } else {
    AssignCountryWithLanguage();
  }
}

}  // namespace game
