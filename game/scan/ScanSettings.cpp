/*
 * Loads the support address and developer-code digest from a JSON text resource, and checks a
 * typed code by hashing it and comparing digests. If the resource is absent or is not an object,
 * both fields stay empty, and an empty digest matches no code.
 */
#include "game/scan/ScanSettings.h"

#include "engine/log/Log.h"
#include "engine/services/Digest.h"
#include "engine/storage/Resources.h"

#include <nlohmann/json.hpp>

namespace game {

ScanSettings ScanSettings::Load() {
  ScanSettings settings;
  const auto text = engine::Resources::LoadText(kResourceName);
  if (!text) {
    engine::Log::Error("No scan settings resource {}: no support address and no developer code", kResourceName);
    return settings;
  }
  // The false argument turns off parse exceptions: broken text gives a discarded value, which the
  // is_object() test below rejects.
  const nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
  if (!json.is_object()) {
    engine::Log::Error("The scan settings {} are not a JSON object: no support address and no developer code", kResourceName);
    return settings;
  }
  settings.supportEmail = json.value("supportEmail", "");
  settings.developerCodeSha256 = json.value("developerCodeSha256", "");
  if (settings.developerCodeSha256.size() != 64) {
    if (!settings.developerCodeSha256.empty()) engine::Log::Error("The scan settings' developer code digest is not SHA-256");
    settings.developerCodeSha256.clear();
  }
  return settings;
}

bool ScanSettings::IsDeveloperCode(const std::string& code) const {
  // The digests are compared as text, so the stored hex digits need the same letter case as
  // Sha256Hex gives.
  return !developerCodeSha256.empty() && code.size() == kDeveloperCodeLength &&
         engine::Sha256Hex(code) == developerCodeSha256;
}

}  // namespace game
