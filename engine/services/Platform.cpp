/*
 * Builds the services of a run in dependency order and registers the first Platform as the current
 * one. The data folder comes first, since the databases and logs live under it; the stored
 * settings come next, because they may name the game server. The server address then decides which
 * cloud store is made and where remote settings come from by default.
 */
#include "engine/services/Platform.h"

#include "engine/log/Log.h"
#include "engine/services/JsonLinesAnalyticsSink.h"
#include "engine/services/ServerCloudStore.h"
#include "engine/services/WebRequest.h"
#include "engine/storage/Folders.h"
#include "engine/storage/SqliteCloudStore.h"

#include <cstdlib>

namespace engine {
namespace {

// Not owned: it points at a Platform that lives elsewhere and clears the pointer in its
// destructor.
Platform* current = nullptr;

std::string FromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  // A variable that is unset and one set to nothing both give an empty string, so both fall
  // through to the next source.
  return value != nullptr ? value : "";
}

}  // namespace

Platform::Platform(PlatformOptions options) {
  if (!options.dataFolder.empty()) Folders::SetPersistentDataPath(options.dataFolder);
  // Read back rather than copied from the options, so that an empty option yields the default
  // folder.
  dataFolder_ = Folders::PersistentDataPath();
  Log::Info("Data folder: {}", dataFolder_.string());

  settings_ = std::make_unique<StoredSettings>(dataFolder_ / "settings.db");

  ApplicationOptions application;
  application.dataFolder = dataFolder_;
  application.systemLanguage = options.systemLanguage;
  application_ = std::make_unique<Application>(std::move(application));

  std::string serverAddress = options.serverAddress;
  if (serverAddress.empty()) serverAddress = FromEnvironment("CORSAVIA_SERVER");
  // Needs settings_, so the stored settings must be opened before this point.
  if (serverAddress.empty()) serverAddress = settings_->GetString("GameServerAddress", "");
  // One connection, so that the game services and the cloud store are the same account.
  std::shared_ptr<ServerLeaderboards> server;
  // Stays null without an address, and that selects the local cloud store below.
  if (!serverAddress.empty()) server = std::make_shared<ServerLeaderboards>(serverAddress, dataFolder_ / "server-account.json");

  if (server) {
    cloud_ = std::make_unique<ServerCloudStore>(server, options.playerAlias);
  } else {
    std::filesystem::path cloudFolder = options.cloudFolder;
    if (cloudFolder.empty()) cloudFolder = FromEnvironment("CORSAVIA_CLOUD_DIR");
    if (cloudFolder.empty()) cloudFolder = dataFolder_ / "cloud";
    cloud_ = std::make_unique<SqliteCloudStore>(cloudFolder);
  }

  std::string remoteSource = options.remoteSettingsSource;
  if (remoteSource.empty()) remoteSource = FromEnvironment("CORSAVIA_REMOTE_SETTINGS");
  if (remoteSource.empty() && !serverAddress.empty()) remoteSource = serverAddress + "/v1/settings";
  if (remoteSource.empty()) remoteSource = (Folders::AssetsPath() / "remote_settings.json").string();
  remoteSettings_ = std::make_unique<RemoteSettings>(remoteSource, FetchText);
  remoteSettings_->Refresh();

  analytics_ = std::make_unique<Analytics>();
  analytics_->AddSink(std::make_shared<JsonLinesAnalyticsSink>(dataFolder_ / "analytics.jsonl"));

  GameServicesOptions services;
  services.databaseFile = dataFolder_ / "services.db";
  services.rivalsFile = Folders::AssetsPath() / "leaderboards" / "rivals.json";
  // Needs application_, which must therefore be made before the game services.
  services.playerId = application_->DeviceUniqueIdentifier();
  services.playerAlias = options.playerAlias;
  // Only the exact value "1" counts, and it cannot switch off an offline flag set in the options.
  services.offline = options.offline || FromEnvironment("CORSAVIA_OFFLINE") == "1";
  services.serverAddress = serverAddress;
  services.serverAccountFile = dataFolder_ / "server-account.json";
  services.serverConnection = server;
  gameServices_ = std::make_unique<GameServices>(std::move(services));

  const Outbox outbox(dataFolder_ / "outbox");
  shareSheet_ = std::make_unique<ShareSheet>(outbox);
  mailComposer_ = std::make_unique<MailComposer>(outbox);

  // A second Platform leaves the pointer alone, and its destructor does too.
  if (current == nullptr) current = this;
}

Platform::~Platform() {
  if (current == this) current = nullptr;
}

Platform* Platform::Current() { return current; }

}  // namespace engine
