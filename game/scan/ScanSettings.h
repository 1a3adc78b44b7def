#pragma once
// The scan screen's settings: where support requests go, and the SHA-256 digest of the developer
// code (the code itself is kept nowhere in the game). Read from the text resource "ScanSettings"
// (assets/Resources/ScanSettings.json):
//   {"supportEmail": "...", "developerCodeSha256": "<64 hex digits>"}
// Missing or malformed, the settings are empty: no mail recipient, and no code enters developer mode.
#include <string>

namespace game {

struct ScanSettings {
  static constexpr const char* kResourceName = "ScanSettings";
  static constexpr std::size_t kDeveloperCodeLength = 12;

  std::string supportEmail;
  std::string developerCodeSha256;

  static ScanSettings Load();
  // The code is the developer code: twelve characters whose digest is the stored one.
  bool IsDeveloperCode(const std::string& code) const;
};

}  // namespace game
