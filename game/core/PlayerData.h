#pragma once
// The persistent memory of the game: owned cars with their paint and garage slot, best scores,
// completed challenges, points and unlocked items, and the player's settings, kept in the engine's
// stored settings and mirrored into the cloud store when it is available. Loaded once when the store
// first becomes active; every change is written at once. Also collects the timed car-unlock dates of
// the remote settings and chooses the regional progression parameters.
//
// A singleton that lives for the whole run (it survives scene loads): the first instance claims
// `instance`, a later one destroys its own object. It works on the services of the live
// engine::Platform, which must outlive it. The stored-settings keys are in PlayerDataKeys.h.
//
// Scores, points, unlocks and leaderboards are in PlayerDataScores.cpp and PlayerDataLeaderboards.cpp.
#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/log/Log.h"
#include "engine/services/Leaderboard.h"
#include "game/core/CarPlayerValues.h"
#include "game/core/GlobalGameParams.h"
#include "game/core/PlayerDataAccess.h"
#include "game/core/PlayerDataLinks.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine {
class Platform;
}

namespace game {

struct CarDefinition;
struct ChallengeDefinition;

class PlayerData : public engine::Component, public PlayerDataAccess {
 public:
  static PlayerData* instance;

  // Progression parameters of the two regions (the scene sets them from the records).
  const GlobalGameParams* idParams = nullptr;
  const GlobalGameParams* myParams = nullptr;

  std::vector<CarPlayerValues> unlockedCars;        // in load order, then order of acquisition
  std::map<std::string, float> challengeScores;     // best score by challenge record name
  std::vector<std::string> challengeCompletion;     // challenges won at least once
  int32_t totalPoints = 0;
  std::vector<std::string> unlockedItems;   // every unlock ID whose threshold totalPoints reached
  std::vector<std::string> unlockedColors;  // those without an underscore
  int32_t completedChallenges = 0;
  int32_t totalChallenges = 0;
  float steeringWheelInputMult = 1.0f;
  float minSteerAngleForGasDim = 10.0f;
  float gasCoeffAtMaxSteerAngle = 0.5f;
  engine::CallbackList<> onHighScoreEvent;    // a won race set or equalled the best score
  engine::CallbackList<> onGhostRecordEvent;  // save the ghost run whatever the result
  // Timed unlock dates from the remote settings, by car ID (wall-clock readings).
  std::map<std::string, std::chrono::local_seconds> carUnlockDate;
  bool colorJustUnlocked = false;  // the garage shows a notice and clears it
  bool novaJustUnlocked = false;   // the bonus car was granted; the garage clears it
  bool leaderboardLoading = false;  // a leaderboard query is outstanding
  // How long a change the disk or the cloud store refused waits before it is tried again.
  std::chrono::milliseconds retryInterval{3000};

  PlayerDataLinks links;

  // myParams when the local "Country" is "MY", otherwise idParams.
  const GlobalGameParams& gParams() const;

  // Cloud-backed reads and writes: with the cloud store initialised, a meaningful cloud value wins
  // and a local value migrates into the cloud on its first read; writes go to the cloud first.
  std::string GetString(const std::string& key, const std::string& defaultValue = "") override;
  int32_t GetInt(const std::string& key, int32_t defaultValue = 0) override;
  float GetFloat(const std::string& key, float defaultValue = 0.0f);
  void SetString(const std::string& key, const std::string& value);
  void SetInt(const std::string& key, int32_t value);
  void SetFloat(const std::string& key, float value);
  // GetString(key, "") is not empty.
  bool HasKey(const std::string& key);
  const std::map<std::string, float>& ChallengeScores() const override { return challengeScores; }

  // Loads everything: the language, owned cars (the regional default cars on the first start), best
  // scores, completion, points and unlocks, the control mode and the tuning values. With the cloud
  // store available the two copies of the progress are joined first, and only forward: owned cars
  // stay owned, completions and points never go down, the better best score wins.
  void Load();
  // True once Load ran (it waits for the cloud store's answer at start).
  bool IsLoaded() const { return loaded_; }

  // Groups the writes of one change (a race result, the first start's default cars) so that the
  // cloud store and the stored settings each get all of them or none: one transaction in each.
  class SaveBatch {
   public:
    explicit SaveBatch(PlayerData& data);
    ~SaveBatch();
    SaveBatch(const SaveBatch&) = delete;
    SaveBatch& operator=(const SaveBatch&) = delete;

   private:
    PlayerData& data_;
    bool cloud_ = false;
  };
  // Why a change could not be saved, or empty: the last change's batch, a single write the stored
  // settings or the cloud store refused. What was not saved is kept in memory for this run, tried
  // again now and then (RetrySave), and the problem clears once it is saved.
  std::string saveProblem() const;
  bool HasSaveProblem() const;
  // Tries again to save what the disk or the cloud store refused, in one batch, joining the progress
  // with the cloud's first as a result does. Runs by itself every few seconds while there is a problem.
  void RetrySave();
  // Rebuilds carUnlockDate from the remote keys <carID>_Unlock_<country>; again by itself when the
  // stored country changes.
  void HandleRemoteUpdate();
  // Moves on whenever a stored value may read differently in this process: a change of the stored
  // settings (every write of the player data reaches them) or the cloud store becoming ready. A reader
  // that keeps a value (once a frame is too often to ask the stores) reads again when this has moved.
  std::uint64_t revision() const;
  void OnKeyValueStoreInitialised(bool success);
  void SetBrakeAssist(float value);
  void SetSteerAssist(float value);
  // Stores the control mode and hands it to the vehicle package's mobile controller.
  void SetControlMode(int32_t controlID);
  // Removes every cloud key and every stored setting. In-memory values stay until the next start.
  void ResetData();
  // The default of "PlayerName": the signed-in player's alias, else "Player" and 100..999.
  std::string PlayerNameDefault();

  // --- Scores, points and unlocks ------------------------------------------------------------
  // Records a race result: a time (RACE, TIME_ATTACK, DELIVERY) when timeValue, else a speed.
  void AddChallengeScore(const ChallengeDefinition& challenge, float score, bool timeValue = false);
  bool IsChallengeCompleted(const ChallengeDefinition& challenge) const;
  // The best score, or -1 when there is none. `car` is a garage car (anything with a carDefRef):
  // a missing car logs "Null car", a car without definition "Null car def".
  template <typename GarageCar>
  float GetChallengeScore(const ChallengeDefinition* challenge, const GarageCar* car) const;
  // The best score as text: a time string for RACE, TIME_ATTACK and DELIVERY, "F1 KMH" for
  // TOP_SPEED, the plain number for TEST_DRIVE.
  template <typename GarageCar>
  std::string GetFormattedChallengeScore(const ChallengeDefinition* challenge, const GarageCar* car) const;
  std::string FormattedScore(const ChallengeDefinition& challenge, float score) const;
  // Adds the points of a newly completed challenge (and counts the completion), then unlocks.
  void AddPoints(int32_t amount);
  bool IsIDUnlocked(const std::string& ID) const;
  void PopulateUnlockedItems();
  void UnlockBonusCar();

  // --- Leaderboards --------------------------------------------------------------------------
  using ScoresCallback = std::function<void(const engine::LeaderboardResult&)>;
  // Sends the score, truncated toward zero, to the leaderboard with that global ID.
  void ReportScoreToLeaderboard(const std::string& leaderboardID, double score);
  // The global ID when the game services have such a leaderboard.
  std::optional<std::string> CreateLeaderboardWithGlobalID(const std::string& gid) const;
  // At most 6 global top scores / 3 scores around the player, into `callback`. leaderboardLoading
  // is set until the answer arrives; a query asked while one is outstanding is refused.
  void GetTopScores(const std::string& leaderboardID, ScoresCallback callback);
  void GetCenteredScores(const std::string& leaderboardID, ScoresCallback callback);
  // At most 3 global top scores, written to the log while a loading screen is present.
  void GetTopScores(const std::string& leaderboardID);
  void OnLoadScoresFinished(const engine::LeaderboardResult& result);

  // Writes the local values that this frame's reads found missing from the cloud, in one commit. Runs
  // at the end of every frame.
  void FlushMigrations();

  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  float ChallengeScoreOrNone(const ChallengeDefinition* challenge) const;
  void RegisterLeaderboards(const std::vector<const CarDefinition*>& cars);
  // Reports the scores queued with a saved result whose report a stop kept from going out.
  void SendPendingReports(const std::vector<const CarDefinition*>& cars);
  void QueryScores(const std::string& leaderboardID, int count, bool centered, ScoresCallback callback);
  void LoadOnce();
  void JoinProgress(const std::vector<const CarDefinition*>& cars);
  void JoinOwned(const std::string& key);
  void JoinBest(const std::string& key, bool higherIsBetter);
  void JoinAtLeast(const std::string& key);
  void JoinPoints(const std::vector<const CarDefinition*>& cars);
  // Inside a batch: joins the progress with the cloud's (another installation may have played since)
  // and takes what the cloud had ahead into memory, so a result is added to the newest progress.
  void CatchUpWithCloud();
  // Points moved to `total`: the unlocks rebuilt, a new colour noted, the bonus car granted once.
  void PointsChanged(int32_t total);
  // The cloud's integer as 32 bits, nothing when absent or beyond that range (logged).
  std::optional<int32_t> CloudInt(const std::string& key) const;
  std::optional<float> CloudFloat(const std::string& key) const;
  using CloudValue = std::variant<std::string, int64_t, double>;
  // Notes whether a cloud write arrived; a key whose value did not reads the local copy and is
  // written again by RetrySave.
  void WroteToCloud(const std::string& key, const CloudValue& value, bool arrived);
  // The cloud already holds the joined value of this key: nothing of it is waiting to be written.
  void JoinedInCloud(const std::string& key) { cloudUnsaved_.erase(key); }
  // Copies a local value into the cloud, as a read found it missing there.
  void Migrate(const std::string& key, CloudValue value);
  void WriteToCloud(const std::string& key, const CloudValue& value);

  engine::Platform* platform_ = nullptr;
  bool duplicate_ = false;
  bool loaded_ = false;
  bool loadWhenCloudAnswers_ = false;
  std::string saveProblem_;
  std::map<std::string, CloudValue> cloudUnsaved_;
  int batchDepth_ = 0;
  std::map<std::string, CloudValue> batchCloudWrites_;
  std::chrono::steady_clock::time_point nextRetry_{};
  // The stored "Country" when carUnlockDate was last rebuilt; another one rebuilds it.
  std::string unlockDatesCountry_;
  std::optional<std::uint64_t> countryCheckedAt_;  // the revision when the country was last compared
  bool retrying_ = false;
  std::map<std::string, CloudValue> migrations_;
  engine::CallbackId cloudSubscription_ = 0;
  engine::CallbackId remoteSubscription_ = 0;
};

template <typename GarageCar>
float PlayerData::GetChallengeScore(const ChallengeDefinition* challenge, const GarageCar* car) const {
  if (car == nullptr) {
    engine::Log::Error("Null car");
    return -1;
  }
  if (car->carDefRef == nullptr) {
    engine::Log::Error("Null car def");
    return -1;
  }
  return ChallengeScoreOrNone(challenge);
}

template <typename GarageCar>
std::string PlayerData::GetFormattedChallengeScore(const ChallengeDefinition* challenge,
                                                   const GarageCar* car) const {
  const float score = GetChallengeScore(challenge, car);
  return challenge != nullptr ? FormattedScore(*challenge, score) : std::string();
}

}  // namespace game
