#pragma once
// The platform of a first run for the scene tests: offline, in a fresh temporary folder, with an empty
// remote settings file. A fixture holds it before its Engine, so the platform outlives the scenes.
#include "engine/services/Platform.h"
#include "tests/support/TemporaryFolder.h"

#include <fstream>

namespace game {

struct FirstRunPlatform {
  testing_support::TemporaryFolder folder;
  bool remoteWritten = static_cast<bool>(std::ofstream(folder / "remote.json") << "{}");
  engine::Platform platform{[this] {
    engine::PlatformOptions options;
    options.dataFolder = folder / "data";
    options.cloudFolder = folder / "cloud";
    options.remoteSettingsSource = (folder / "remote.json").string();
    options.offline = true;
    return options;
  }()};
  // The age check and privacy consent were given, so the boot goes on to the garage.
  bool consentGiven = (platform.settings().SetString("PrivacyOK", "true"), true);
  // The region the game assumes without one, stored, so no detection request goes out.
  bool regionKnown = (platform.settings().SetString("Country", "MY"), true);
};

}  // namespace game
