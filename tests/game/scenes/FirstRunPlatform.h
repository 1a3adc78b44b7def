#pragma once
// The platform of a first run for the scene tests: offline, in a fresh temporary folder, with an empty
// remote settings file. A fixture holds it before its Engine, so the platform outlives the scenes.
#include "engine/services/Platform.h"
#include "tests/support/TemporaryFolder.h"

#include <filesystem>
#include <fstream>

namespace game {

// Offline platform options with everything in one folder: data, cloud, and the remote settings file.
inline engine::PlatformOptions FolderOptions(const std::filesystem::path& root) {
  engine::PlatformOptions options;
  options.dataFolder = root / "data";
  options.cloudFolder = root / "cloud";
  options.remoteSettingsSource = (root / "remote.json").string();
  options.offline = true;
  return options;
}

// A first run's platform options in a folder: offline, with an empty remote settings file written there.
inline engine::PlatformOptions FirstRunOptions(const std::filesystem::path& folder) {
  std::ofstream(folder / "remote.json") << "{}";
  return FolderOptions(folder);
}

struct FirstRunPlatform {
  testing_support::TemporaryFolder folder;
  engine::Platform platform{FirstRunOptions(folder.Path())};
  // The age check and privacy consent were given, so the boot goes on to the garage.
  bool consentGiven = (platform.settings().SetString("PrivacyOK", "true"), true);
  // The region the game assumes without one, stored, so no detection request goes out.
  bool regionKnown = (platform.settings().SetString("Country", "MY"), true);
};

}  // namespace game
