#include "game/core/PlayerData.h"

#include "engine/core/Object.h"
#include "engine/localization/Localization.h"
#include "engine/math/Random.h"
#include "engine/services/Platform.h"
#include "engine/text/DateTimeParse.h"
#include "game/core/CarDefinition.h"
#include "game/core/ChallengeDefinition.h"
#include "game/core/PlayerDataKeys.h"
#include "game/core/StartLanguage.h"

#include <algorithm>

namespace game {
namespace Keys = PlayerDataKeys;

PlayerData* PlayerData::instance = nullptr;

namespace {

// Stands in for a region whose parameters the scene did not set.
const GlobalGameParams& NoParams() {
  static const GlobalGameParams none;
  return none;
}

}  // namespace

// --- Lifecycle ----------------------------------------------------------------------------------

void PlayerData::Awake() {
  if (instance != nullptr && instance != this) {
    duplicate_ = true;
    engine::Object::Destroy(gameObject());
    return;
  }
  instance = this;
  PlayerDataAccess::SetCurrent(this);
  engine::Object::DontDestroyOnLoad(gameObject());

  platform_ = engine::Platform::Current();
  if (platform_ == nullptr) {
    engine::Log::Error("No platform services: the player data is neither loaded nor saved");
    return;
  }
  engine::CloudStore& cloud = platform_->cloud();
  cloudSubscription_ = cloud.initialized.Add([this](bool success) { OnKeyValueStoreInitialised(success); });
  if (!cloud.IsInitialized()) cloud.InitializeAsync();
  remoteSubscription_ = platform_->remoteSettings().updated.Add([this] { HandleRemoteUpdate(); });
}

void PlayerData::OnEnable() {
  if (duplicate_ || loaded_) return;
  loaded_ = true;
  Load();
  HandleRemoteUpdate();
}

void PlayerData::OnDestroy() {
  if (instance != this) return;
  instance = nullptr;
  if (PlayerDataAccess::Current() == this) PlayerDataAccess::SetCurrent(nullptr);
  // The platform normally outlives the store; when it went first there is nothing to unhook.
  if (platform_ != nullptr && engine::Platform::Current() == platform_) {
    platform_->cloud().initialized.Remove(cloudSubscription_);
    platform_->remoteSettings().updated.Remove(remoteSubscription_);
  }
}

void PlayerData::OnKeyValueStoreInitialised(bool success) {
  if (success) {
    engine::Log::Info("Successfully synchronised in-memory keys and values.");
  } else {
    engine::Log::Info("Failed to synchronise in-memory keys and values.");
  }
}

const GlobalGameParams& PlayerData::gParams() const {
  const std::string country =
      platform_ != nullptr ? platform_->settings().GetString(Keys::kCountry, Keys::kCountryDefaultForParams) : "";
  const GlobalGameParams* params = country == "MY" ? myParams : idParams;
  return params != nullptr ? *params : NoParams();
}

// --- Cloud-backed accessors -----------------------------------------------------------------------

std::string PlayerData::GetString(const std::string& key, const std::string& defaultValue) {
  if (platform_ == nullptr) return defaultValue;
  engine::CloudStore& cloud = platform_->cloud();
  if (!cloud.IsInitialized()) return platform_->settings().GetString(key, defaultValue);
  std::string value = cloud.GetString(key);
  if (value.empty()) {
    value = platform_->settings().GetString(key, defaultValue);
    cloud.SetString(key, value);
    return value;
  }
  engine::Log::Info("Loading from cloud : " + key + " / " + value);
  return value;
}

int32_t PlayerData::GetInt(const std::string& key, int32_t defaultValue) {
  if (platform_ == nullptr) return defaultValue;
  engine::CloudStore& cloud = platform_->cloud();
  if (!cloud.IsInitialized()) return platform_->settings().GetInt(key, defaultValue);
  const auto value = static_cast<int32_t>(cloud.GetLong(key));
  if (value != defaultValue) return value;
  const int32_t local = platform_->settings().GetInt(key, defaultValue);
  cloud.SetLong(key, local);
  return local;
}

float PlayerData::GetFloat(const std::string& key, float defaultValue) {
  if (platform_ == nullptr) return defaultValue;
  engine::CloudStore& cloud = platform_->cloud();
  if (!cloud.IsInitialized()) return platform_->settings().GetFloat(key, defaultValue);
  const auto value = static_cast<float>(cloud.GetDouble(key));
  if (value != 0.0f) return value;
  const float local = platform_->settings().GetFloat(key, defaultValue);
  cloud.SetDouble(key, local);
  return local;
}

void PlayerData::SetString(const std::string& key, const std::string& value) {
  if (platform_ == nullptr) return;
  if (platform_->cloud().IsInitialized()) platform_->cloud().SetString(key, value);
  platform_->settings().SetString(key, value);
}

void PlayerData::SetInt(const std::string& key, int32_t value) {
  if (platform_ == nullptr) return;
  if (platform_->cloud().IsInitialized()) platform_->cloud().SetLong(key, value);
  platform_->settings().SetInt(key, value);
}

void PlayerData::SetFloat(const std::string& key, float value) {
  if (platform_ == nullptr) return;
  if (platform_->cloud().IsInitialized()) platform_->cloud().SetDouble(key, value);
  platform_->settings().SetFloat(key, value);
}

bool PlayerData::HasKey(const std::string& key) { return !GetString(key, "").empty(); }

// --- Load -----------------------------------------------------------------------------------------

void PlayerData::Load() {
  const engine::SystemLanguage systemLanguage =
      platform_ != nullptr ? platform_->application().GetSystemLanguage() : engine::SystemLanguage::English;
  engine::Localization::Instance().ChangeLanguage(StartLanguageCode(GetString(Keys::kLanguageCode, ""), systemLanguage));

  const std::vector<const CarDefinition*> cars =
      links.validCarDefinitions ? links.validCarDefinitions() : std::vector<const CarDefinition*>{};
  engine::Log::Info("Loading from " + std::to_string(cars.size()) + " definitions");
  if (idParams == nullptr || myParams == nullptr) {
    engine::Log::Error("The regional progression parameters are not set; a missing region has no default cars and no unlocks");
  }
  unlockedCars.clear();

  const std::vector<std::string>& defaultCars = gParams().defaultUnlockedCarIDs;
  for (const CarDefinition* car : cars) {
    if (car == nullptr) continue;
    if (HasKey(Keys::Owned(car->ID))) {
      engine::Log::Info("Adding to unlocked cars " + car->ID);
      unlockedCars.emplace_back(car->ID, *this);
    } else if (auto slot = std::find(defaultCars.begin(), defaultCars.end(), car->ID); slot != defaultCars.end()) {
      SetString(Keys::Owned(car->ID), Keys::kOwnedValue);
      SetInt(Keys::Color(car->ID), 0);
      SetInt(Keys::Position(car->ID), static_cast<int32_t>(slot - defaultCars.begin()));
      unlockedCars.emplace_back(car->ID, *this);
    }

    totalChallenges += static_cast<int32_t>(car->challenges.size());
    for (const ChallengeDefinition* challenge : car->challenges) {
      if (challenge == nullptr) continue;
      const float best = GetFloat(Keys::BestScore(challenge->name), 0);
      if (best > 0 && !challengeScores.contains(challenge->name)) {
        challengeScores[challenge->name] = best;
        if (GetInt(Keys::Completed(challenge->name), 0) == 1) {
          challengeCompletion.push_back(challenge->name);
          ++completedChallenges;
        }
      }
    }
  }

  totalPoints = GetInt(Keys::kPoints, 0);
  PopulateUnlockedItems();

  if (links.setControllerType) {
    links.setControllerType(links.inEditor ? VehicleControllerType::Keyboard : VehicleControllerType::Mobile);
  }
  const int32_t controlMode = GetInt(Keys::kControlMode, Keys::kControlModeDefaultAtLoad);
  if (links.setMobileControllerType) links.setMobileControllerType(controlMode);

  steeringWheelInputMult = GetFloat(Keys::kSteeringWheelSensi, Keys::kSteeringWheelSensiDefault);
  minSteerAngleForGasDim = GetFloat(Keys::kMinSteerAngleForGasDim, Keys::kMinSteerAngleForGasDimDefault);
  gasCoeffAtMaxSteerAngle = GetFloat(Keys::kGasCoeffAtMaxSteerAngle, Keys::kGasCoeffAtMaxSteerAngleDefault);

  RegisterLeaderboards(cars);
}

// --- Timed unlock dates -----------------------------------------------------------------------------

void PlayerData::HandleRemoteUpdate() {
  engine::Log::Info("Remote Settings Updated");
  carUnlockDate.clear();
  if (platform_ == nullptr) return;
  const std::string suffix = "_Unlock_" + GetString(Keys::kCountry, Keys::kCountryDefaultForScan);
  const engine::RemoteSettings& remote = platform_->remoteSettings();
  for (const std::string& key : remote.GetKeys()) {
    if (key.find(suffix) == std::string::npos) continue;
    // Only a key that ends with the suffix names a car; cutting the suffix's length off any other
    // would make up a car ID.
    if (!key.ends_with(suffix) || key.size() == suffix.size()) {
      engine::Log::Error("Remote setting {} ignored: it is not a car ID followed by {}", key, suffix);
      continue;
    }
    const std::string value = remote.GetString(key);
    const std::optional<std::chrono::local_seconds> date = engine::ParseDateTimeEnUS(value);
    if (!date) {
      engine::Log::Error("Remote setting {} ignored: \"{}\" is not a date such as 12/25/2026 10:00:00 AM", key, value);
      continue;
    }
    carUnlockDate[key.substr(0, key.size() - suffix.size())] = *date;
  }
}

// --- Settings -----------------------------------------------------------------------------------------

void PlayerData::SetBrakeAssist(float value) { SetFloat(Keys::kBrakeAssist, value); }

void PlayerData::SetSteerAssist(float value) { SetFloat(Keys::kSteerAssist, value); }

void PlayerData::SetControlMode(int32_t controlID) {
  SetInt(Keys::kControlMode, controlID);
  if (links.setMobileControllerType) links.setMobileControllerType(controlID);
}

void PlayerData::ResetData() {
  if (platform_ == nullptr) return;
  if (platform_->cloud().IsInitialized()) platform_->cloud().RemoveAllKeys();
  platform_->settings().DeleteAll();
  engine::Log::Info("Player data deleted; the game starts afresh at the next start");
}

std::string PlayerData::PlayerNameDefault() {
  if (platform_ != nullptr && platform_->gameServices().IsAuthenticated()) {
    return platform_->gameServices().LocalPlayer().alias;
  }
  return "Player" + std::to_string(engine::Random::Default().Range(100, 1000));
}

}  // namespace game
