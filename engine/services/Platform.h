#pragma once
// The platform services of one run, made in one place: stored settings, cloud store, remote settings,
// analytics, game services, share sheet, mail composer and application facts, all rooted in the
// persistent data folder. The first live Platform is Platform::Current(), which game code reaches
// the services through.
//
//   engine::PlatformOptions options;
//   options.dataFolder = dataDirFromCommandLine;   // empty: $XDG_DATA_HOME/corsavia
//   engine::Platform platform(options);            // settings.db is open from here on
#include "engine/services/Analytics.h"
#include "engine/services/Application.h"
#include "engine/services/GameServices.h"
#include "engine/services/MailComposer.h"
#include "engine/services/ShareSheet.h"
#include "engine/storage/CloudStore.h"
#include "engine/storage/RemoteSettings.h"
#include "engine/storage/StoredSettings.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace engine {

struct PlatformOptions {
  // Empty: the default data folder (see Folders.h).
  std::filesystem::path dataFolder;
  // The cloud store's folder, which installations may share. Empty: $CORSAVIA_CLOUD_DIR when set,
  // else "cloud" in the data folder.
  std::filesystem::path cloudFolder;
  // A file or an http(s) address. Empty: $CORSAVIA_REMOTE_SETTINGS when set, else the game server's
  // document when a server is set, else assets/remote_settings.json.
  std::string remoteSettingsSource;
  // The game services refuse sign-in, as without a network. Also set by CORSAVIA_OFFLINE=1.
  bool offline = false;
  std::string playerAlias = "Player";
  // The game server ("http://host:port"). Empty: $CORSAVIA_SERVER when set, else the stored setting
  // "GameServerAddress", else none (the embedded leaderboards and cloud store of this machine). With a
  // server, the leaderboards, the cloud store and the remote settings are the server's.
  std::string serverAddress;
  // Unset: the locale environment's (see Application).
  std::optional<SystemLanguage> systemLanguage;
};

class Platform {
 public:
  explicit Platform(PlatformOptions options = {});
  ~Platform();
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  // The first live Platform, or null.
  static Platform* Current();

  const std::filesystem::path& dataFolder() const { return dataFolder_; }
  StoredSettings& settings() { return *settings_; }
  CloudStore& cloud() { return *cloud_; }
  RemoteSettings& remoteSettings() { return *remoteSettings_; }
  Analytics& analytics() { return *analytics_; }
  GameServices& gameServices() { return *gameServices_; }
  ShareSheet& shareSheet() { return *shareSheet_; }
  MailComposer& mailComposer() { return *mailComposer_; }
  Application& application() { return *application_; }

 private:
  std::filesystem::path dataFolder_;
  std::unique_ptr<StoredSettings> settings_;
  std::unique_ptr<Application> application_;
  std::unique_ptr<CloudStore> cloud_;
  std::unique_ptr<RemoteSettings> remoteSettings_;
  std::unique_ptr<Analytics> analytics_;
  std::unique_ptr<GameServices> gameServices_;
  std::unique_ptr<ShareSheet> shareSheet_;
  std::unique_ptr<MailComposer> mailComposer_;
};

}  // namespace engine
