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
#include <cmath>
#include <limits>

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
  if (duplicate_ || loaded_ || loadWhenCloudAnswers_) return;
  // The cloud copy is part of what is loaded: a second installation, or a local copy that was lost,
  // must not start from nothing and then write its nothing over the cloud's progress.
  if (platform_ != nullptr && platform_->cloud().IsInitializing()) {
    loadWhenCloudAnswers_ = true;
    return;
  }
  LoadOnce();
}

void PlayerData::LoadOnce() {
  loadWhenCloudAnswers_ = false;
  if (loaded_) return;
  loaded_ = true;
  Load();
  HandleRemoteUpdate();
}

void PlayerData::OnDestroy() {
  if (instance != this) return;
  if (platform_ != nullptr && engine::Platform::Current() == platform_) FlushMigrations();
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
    engine::Log::Warning("Failed to synchronise in-memory keys and values.");
  }
  if (loadWhenCloudAnswers_) LoadOnce();
}

const GlobalGameParams& PlayerData::gParams() const {
  const std::string country =
      platform_ != nullptr ? platform_->settings().GetString(Keys::kCountry, Keys::kCountryDefaultForParams) : "";
  const GlobalGameParams* params = country == "MY" ? myParams : idParams;
  return params != nullptr ? *params : NoParams();
}

// --- Cloud-backed accessors -----------------------------------------------------------------------

// The cloud's absent key reads as "", 0 and 0.0 (so a fresh player's "ControlMode" reads 0, not
// chosen). A local value migrates into the cloud only when the cloud does not hold that value
// already: a read every frame must not write the cloud every frame. A key whose latest write did not
// reach the cloud (a full disk) reads its local value, which holds it for this run.
std::string PlayerData::GetString(const std::string& key, const std::string& defaultValue) {
  if (platform_ == nullptr) return defaultValue;
  engine::CloudStore& cloud = platform_->cloud();
  if (!cloud.IsInitialized() || cloudUnsaved_.contains(key)) return platform_->settings().GetString(key, defaultValue);
  const std::optional<std::string> stored = cloud.FindString(key);
  if (!stored || stored->empty()) {
    std::string value = platform_->settings().GetString(key, defaultValue);
    // Only a value the local store holds migrates: a default written into the cloud would read as a
    // choice made, and win over the real one when it comes ("Country" read before it is found).
    if (stored != value && platform_->settings().HasKey(key)) Migrate(key, value);
    return value;
  }
  engine::Log::Info("Loading from cloud : " + key + " / " + *stored);
  return *stored;
}

std::optional<int32_t> PlayerData::CloudInt(const std::string& key) const {
  const std::optional<int64_t> stored = platform_->cloud().FindLong(key);
  if (!stored) return std::nullopt;
  if (*stored < std::numeric_limits<int32_t>::min() || *stored > std::numeric_limits<int32_t>::max()) {
    engine::Log::Error("Cloud value \"{}\" holds {}, beyond the range of an int; it reads as absent", key, *stored);
    return std::nullopt;
  }
  return static_cast<int32_t>(*stored);
}

std::optional<float> PlayerData::CloudFloat(const std::string& key) const {
  const std::optional<double> stored = platform_->cloud().FindDouble(key);
  if (!stored) return std::nullopt;
  if (std::fabs(*stored) > std::numeric_limits<float>::max()) {
    engine::Log::Error("Cloud value \"{}\" holds {}, beyond the range of a float; it reads as absent", key, *stored);
    return std::nullopt;
  }
  return static_cast<float>(*stored);
}

int32_t PlayerData::GetInt(const std::string& key, int32_t defaultValue) {
  if (platform_ == nullptr) return defaultValue;
  engine::CloudStore& cloud = platform_->cloud();
  if (!cloud.IsInitialized() || cloudUnsaved_.contains(key)) return platform_->settings().GetInt(key, defaultValue);
  const std::optional<int32_t> stored = CloudInt(key);
  if (stored.value_or(0) != defaultValue) return stored.value_or(0);
  const int32_t local = platform_->settings().GetInt(key, defaultValue);
  // Only a value the local store holds migrates: a default written into the cloud would read as a
  // choice made ("leaderboardPrivacy" 0 before the player ever answered).
  if (stored != local && platform_->settings().HasKey(key)) Migrate(key, static_cast<int64_t>(local));
  return local;
}

float PlayerData::GetFloat(const std::string& key, float defaultValue) {
  if (platform_ == nullptr) return defaultValue;
  engine::CloudStore& cloud = platform_->cloud();
  if (!cloud.IsInitialized() || cloudUnsaved_.contains(key)) return platform_->settings().GetFloat(key, defaultValue);
  const std::optional<float> stored = CloudFloat(key);
  if (stored.value_or(0.0f) != 0.0f) return *stored;
  const float local = platform_->settings().GetFloat(key, defaultValue);
  if (stored != local) Migrate(key, static_cast<double>(local));
  return local;
}

// Inside a batch the copy joins it; otherwise it waits for the end of the frame, where every copy of
// the frame goes in one commit: a copy is no news to the player, and a commit each would make the
// first frames wait on the disk once per key read.
void PlayerData::Migrate(const std::string& key, CloudValue value) {
  if (batchDepth_ > 0) {
    WriteToCloud(key, value);
  } else {
    migrations_.insert_or_assign(key, std::move(value));
  }
}

void PlayerData::WriteToCloud(const std::string& key, const CloudValue& value) {
  engine::CloudStore& cloud = platform_->cloud();
  bool arrived = false;
  if (const auto* text = std::get_if<std::string>(&value)) arrived = cloud.SetString(key, *text);
  else if (const auto* number = std::get_if<int64_t>(&value)) arrived = cloud.SetLong(key, *number);
  else arrived = cloud.SetDouble(key, std::get<double>(value));
  WroteToCloud(key, value, arrived);
}

void PlayerData::FlushMigrations() {
  if (migrations_.empty() || platform_ == nullptr || !platform_->cloud().IsInitialized()) return;
  std::map<std::string, CloudValue> pending;
  pending.swap(migrations_);
  SaveBatch batch(*this);
  for (const auto& [key, value] : pending) {
    // A write since the read has the newer value.
    if (!cloudUnsaved_.contains(key)) WriteToCloud(key, value);
  }
}

std::uint64_t PlayerData::revision() const {
  if (platform_ == nullptr) return 0;
  return platform_->settings().revision() * 2 + (platform_->cloud().IsInitialized() ? 1 : 0);
}

void PlayerData::LateUpdate() {
  // The region is often stored after the load (the country answer of a first start arrives when the
  // network allows): the timed unlock dates are then the new region's.
  if (loaded_ && platform_ != nullptr && countryCheckedAt_ != revision()) {
    countryCheckedAt_ = revision();
    if (platform_->settings().GetString(Keys::kCountry, "") != unlockDatesCountry_) HandleRemoteUpdate();
  }
  FlushMigrations();
  // A full disk or a folder gone read-only may come back at any time; trying every few seconds costs
  // nothing while everything is saved.
  if (!HasSaveProblem()) return;
  const auto now = std::chrono::steady_clock::now();
  if (now < nextRetry_) return;
  nextRetry_ = now + retryInterval;
  RetrySave();
}

void PlayerData::WroteToCloud(const std::string& key, const CloudValue& value, bool arrived) {
  if (!arrived) {
    cloudUnsaved_.insert_or_assign(key, value);
    return;
  }
  cloudUnsaved_.erase(key);
  if (batchDepth_ > 0) batchCloudWrites_.insert_or_assign(key, value);
}

void PlayerData::SetString(const std::string& key, const std::string& value) {
  if (platform_ == nullptr) return;
  migrations_.erase(key);
  if (platform_->cloud().IsInitialized()) WroteToCloud(key, value, platform_->cloud().SetString(key, value));
  platform_->settings().SetString(key, value);
}

void PlayerData::SetInt(const std::string& key, int32_t value) {
  if (platform_ == nullptr) return;
  migrations_.erase(key);
  if (platform_->cloud().IsInitialized()) WroteToCloud(key, int64_t{value}, platform_->cloud().SetLong(key, value));
  platform_->settings().SetInt(key, value);
}

void PlayerData::SetFloat(const std::string& key, float value) {
  if (platform_ == nullptr) return;
  migrations_.erase(key);
  if (platform_->cloud().IsInitialized()) {
    WroteToCloud(key, static_cast<double>(value), platform_->cloud().SetDouble(key, value));
  }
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

  // The first start's default cars and the join's repairs are one change each way.
  SaveBatch batch(*this);
  JoinProgress(cars);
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
  SendPendingReports(cars);
}

// --- Joining the local and the cloud copy ---------------------------------------------------------

// Progress only moves forward: whichever copy is ahead on a key gives the value to the other, so a
// lost, damaged or older copy never pulls the player back. Inside a batch the cloud store is locked
// for writing from the first read to the commit, so another installation's result cannot come in
// between the join's reads and its writes.
void PlayerData::JoinProgress(const std::vector<const CarDefinition*>& cars) {
  if (platform_ == nullptr || !platform_->cloud().IsInitialized()) return;
  // Before the completions: the points join asks which completions each copy lacks.
  JoinPoints(cars);
  for (const CarDefinition* car : cars) {
    if (car == nullptr) continue;
    JoinOwned(Keys::Owned(car->ID));
    for (const ChallengeDefinition* challenge : car->challenges) {
      if (challenge == nullptr) continue;
      JoinBest(Keys::BestScore(challenge->name), challenge->higherScoreIsBetter);
      JoinAtLeast(Keys::Completed(challenge->name));
    }
  }
}

// Each copy's points count the completions that copy holds. A completion one copy lacks brings its
// points along: two installations that each won a different challenge add up, one won on both counts
// once. A max of the two totals would drop one installation's points; a sum would count the shared
// progress twice. Points beyond the completions (developer options) stay with their copy: the larger
// of the two joined totals wins, so neither copy's points ever go down.
void PlayerData::JoinPoints(const std::vector<const CarDefinition*>& cars) {
  engine::StoredSettings& local = platform_->settings();
  int64_t missingHere = 0;
  int64_t missingThere = 0;
  for (const CarDefinition* car : cars) {
    if (car == nullptr) continue;
    for (const ChallengeDefinition* challenge : car->challenges) {
      if (challenge == nullptr) continue;
      const std::string key = Keys::Completed(challenge->name);
      const bool here = local.GetInt(key, 0) == 1;
      const bool there = CloudInt(key).value_or(0) == 1;
      if (there && !here) missingHere += challenge->pointsOnCompletion;
      if (here && !there) missingThere += challenge->pointsOnCompletion;
    }
  }
  const std::optional<int32_t> there = CloudInt(Keys::kPoints);
  const int32_t here = local.GetInt(Keys::kPoints, 0);
  const int64_t joined = std::max(here + missingHere, there.value_or(0) + missingThere);
  const int32_t most = static_cast<int32_t>(std::min<int64_t>(joined, std::numeric_limits<int32_t>::max()));
  if (most <= 0) return;
  if (here != most) local.SetInt(Keys::kPoints, most);
  if (there != most) {
    WroteToCloud(Keys::kPoints, int64_t{most}, platform_->cloud().SetLong(Keys::kPoints, most));
  } else {
    JoinedInCloud(Keys::kPoints);
  }
}

void PlayerData::JoinOwned(const std::string& key) {
  engine::StoredSettings& local = platform_->settings();
  const std::string here = local.GetString(key, "");
  const std::string there = platform_->cloud().FindString(key).value_or("");
  if (here.empty() && !there.empty()) local.SetString(key, there);
  if (there.empty() && !here.empty()) {
    WroteToCloud(key, here, platform_->cloud().SetString(key, here));
  } else if (!there.empty()) {
    JoinedInCloud(key);
  }
}

void PlayerData::JoinBest(const std::string& key, bool higherIsBetter) {
  engine::StoredSettings& local = platform_->settings();
  const float here = local.GetFloat(key, 0.0f);
  const float there = CloudFloat(key).value_or(0.0f);
  // 0 or less is no score at all.
  if (here <= 0 && there <= 0) return;
  float best = here > 0 ? here : there;
  if (here > 0 && there > 0) best = higherIsBetter ? std::max(here, there) : std::min(here, there);
  if (here != best) local.SetFloat(key, best);
  if (there != best) {
    WroteToCloud(key, static_cast<double>(best), platform_->cloud().SetDouble(key, best));
  } else {
    JoinedInCloud(key);
  }
}

void PlayerData::JoinAtLeast(const std::string& key) {
  engine::StoredSettings& local = platform_->settings();
  const std::optional<int32_t> there = CloudInt(key);
  const int32_t here = local.GetInt(key, 0);
  const int32_t most = std::max(here, there.value_or(0));
  if (most <= 0) return;
  if (here != most) local.SetInt(key, most);
  if (there != most) {
    WroteToCloud(key, int64_t{most}, platform_->cloud().SetLong(key, most));
  } else {
    JoinedInCloud(key);
  }
}

void PlayerData::CatchUpWithCloud() {
  if (platform_ == nullptr || !platform_->cloud().IsInitialized()) return;
  const std::vector<const CarDefinition*> cars =
      links.validCarDefinitions ? links.validCarDefinitions() : std::vector<const CarDefinition*>{};
  JoinProgress(cars);
  // The join brought the local copy up to the cloud; memory follows it, forward only.
  const engine::StoredSettings& local = platform_->settings();
  for (const CarDefinition* car : cars) {
    if (car == nullptr) continue;
    for (const ChallengeDefinition* challenge : car->challenges) {
      if (challenge == nullptr) continue;
      const std::string& name = challenge->name;
      const float best = local.GetFloat(Keys::BestScore(name), 0.0f);
      if (best <= 0) continue;
      auto known = challengeScores.find(name);
      if (known == challengeScores.end()) {
        challengeScores[name] = best;
      } else if (challenge->higherScoreIsBetter ? best > known->second : best < known->second) {
        known->second = best;
      }
      if (local.GetInt(Keys::Completed(name), 0) == 1 && !IsChallengeCompleted(*challenge)) {
        challengeCompletion.push_back(name);
        ++completedChallenges;
      }
    }
  }
  const int32_t points = local.GetInt(Keys::kPoints, 0);
  if (points > totalPoints) PointsChanged(points);
}

std::string PlayerData::saveProblem() const {
  if (!saveProblem_.empty()) return saveProblem_;
  if (platform_ == nullptr) return {};
  std::string local = platform_->settings().SaveProblem();
  if (!local.empty()) return local;
  if (!cloudUnsaved_.empty()) return "the cloud store refused it";
  return {};
}

bool PlayerData::HasSaveProblem() const { return !saveProblem().empty(); }

void PlayerData::RetrySave() {
  if (platform_ == nullptr || !HasSaveProblem()) return;
  // Once per problem: a disk that stays full must not fill the log as well.
  if (!retrying_) engine::Log::Info("Saving the progress again every {} ms ({})", retryInterval.count(), saveProblem());
  retrying_ = true;
  const bool batchReports = !saveProblem_.empty();
  {
    std::map<std::string, CloudValue> unsaved = cloudUnsaved_;
    SaveBatch batch(*this);
    // The progress keys go through the join, never as the value this run last tried: another
    // installation may have added to them since.
    CatchUpWithCloud();
    for (const auto& [key, value] : unsaved) {
      if (cloudUnsaved_.contains(key)) WriteToCloud(key, value);
    }
    // The stored settings write what they hold in memory when the batch ends.
  }
  if (HasSaveProblem()) return;
  retrying_ = false;
  if (!batchReports) engine::Log::Info("Progress is saved again");
}

PlayerData::SaveBatch::SaveBatch(PlayerData& data) : data_(data) {
  if (data_.platform_ == nullptr) return;
  cloud_ = data_.platform_->cloud().IsInitialized();
  if (cloud_) data_.platform_->cloud().BeginBatch();
  data_.platform_->settings().BeginBatch();
  ++data_.batchDepth_;
}

PlayerData::SaveBatch::~SaveBatch() {
  if (data_.platform_ == nullptr) return;
  // The cloud first: a kill between the two commits leaves the cloud ahead, and the next start's join
  // brings the local copy up to it.
  const bool cloudSaved = !cloud_ || data_.platform_->cloud().EndBatch();
  const bool localSaved = data_.platform_->settings().EndBatch();
  if (--data_.batchDepth_ > 0) return;
  // The batch's cloud writes were undone together: their keys read the local copy for this run.
  if (!cloudSaved) {
    for (auto& [key, value] : data_.batchCloudWrites_) data_.cloudUnsaved_.insert_or_assign(key, std::move(value));
  }
  data_.batchCloudWrites_.clear();
  if (cloudSaved && localSaved) {
    if (!data_.saveProblem_.empty()) engine::Log::Info("Progress is saved again");
    data_.saveProblem_.clear();
    return;
  }
  if (!localSaved) {
    const std::string problem = data_.platform_->settings().SaveProblem();
    data_.saveProblem_ = problem.empty() ? "the disk refused it" : problem;
    engine::Log::Warning("Progress not saved ({}): it is kept for this run and saved with the next change",
                         data_.saveProblem_);
  } else {
    data_.saveProblem_ = "the cloud store refused it";
    engine::Log::Warning("Progress not saved in the cloud store: this installation keeps it, and the next start "
                         "puts it into the cloud");
  }
}

// --- Timed unlock dates -----------------------------------------------------------------------------

void PlayerData::HandleRemoteUpdate() {
  engine::Log::Info("Remote Settings Updated");
  carUnlockDate.clear();
  if (platform_ == nullptr) return;
  unlockDatesCountry_ = platform_->settings().GetString(Keys::kCountry, "");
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
  migrations_.clear();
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
