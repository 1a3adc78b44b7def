/*
 * Walks the loaded records and collects a list of problems, each with a file or folder path,
 * without stopping at the first one and without changing a record. CheckRecords builds a Checker
 * for a single run: cars first, then challenges, then regional parameters, and last the
 * stored-settings keys that cars and challenges claim. Links between cars and challenges are
 * tested from both ends, once in CheckCars and once in CheckChallenge. A part of the context that
 * is not set switches off the tests that depend on it, so a caller without ghost names still gets
 * the rest.
 */
#include "game/core/RecordsCheck.h"

#include <algorithm>
#include <fmt/format.h>

namespace game {
namespace {

// Stored-settings keys of fixed name; record-derived keys must not collide with them.
const std::set<std::string> kFixedKeys = {
    "Points", "LastSelectedCar", "ControlMode", "SteeringWheelSensi", "MinSteerAngleForGasDim",
    "GasCoeffAtMaxSteerAngle", "BrakeAssist", "SteerAssist", "SoundVolume", "MusicVolume", "SfxVolume",
    "LanguageCode", "LanguageID", "PlayerName", "CameraMode", "leaderboardPrivacy", "Country", "DevMode",
    "PrivacyOK", "WelcomeShown", "ChallengeShown"};

// Times under this are refused when recorded; a time target below it could never be recorded.
constexpr float kShortestRecordedTime = 30;

// Good for one Run(): the checks append to problems_, and Run() hands that list away at the end.
class Checker {
 public:
  Checker(const RecordStore& store, const RecordsCheckContext& context) : store_(store), context_(context) {}

  std::vector<RecordProblem> Run() {
    CheckCars();
    for (const ChallengeDefinition* challenge : store_.Challenges()) CheckChallenge(*challenge);
    for (const GlobalGameParams* params : store_.Params()) CheckParams(*params);
    if (store_.Params().empty()) problems_.push_back({"records/params", "no regional parameters"});
    CheckStoredKeys();
    // A member is not moved implicitly on return, so without std::move the whole list would be
    // copied.
    return std::move(problems_);
  }

 private:
  // Turns the record's name into its file through the store, so callers pass names. Findings about
  // a missing kind of record have no name to look up and are pushed to problems_ directly with a
  // folder path.
  void Problem(std::string_view record, std::string message) {
    problems_.push_back({store_.FileOf(record), std::move(message)});
  }

  // Stops at the first failure that makes the later tests pointless: an empty key, then a key the
  // table lacks. Only a known key is tried in each language, with one problem per language without
  // text, so a key lacking two texts gives two problems. Without a table, only emptiness is
  // tested.
  void CheckKey(std::string_view record, std::string_view field, const std::string& key) {
    if (key.empty()) return Problem(record, fmt::format("field {}: empty localisation key", field));
    if (!context_.localization) return;
    if (!context_.localization->HasKey(key)) {
      return Problem(record, fmt::format("field {}: localisation key {} is not in the table", field, key));
    }
    for (const std::string& language : context_.localization->Languages()) {
      if (context_.localization->TextIn(key, language).empty()) {
        Problem(record, fmt::format("field {}: localisation key {} has no {} text", field, key, language));
      }
    }
  }

  void CheckTemplate(const CarDefinition& car, std::string_view field, const std::string& name) {
    if (name.empty()) return Problem(car.name, fmt::format("field {}: no template named", field));
    // An unset set means the names are not known and the test is skipped; a set that is present
    // but empty rejects every name.
    if (context_.templates && !context_.templates->contains(name)) {
      Problem(car.name, fmt::format("field {}: no template named {}", field, name));
    }
  }

  void CheckCars() {
    std::vector<const CarDefinition*> cars = store_.Cars();
    if (cars.empty()) problems_.push_back({"records/cars", "no car records"});
    for (const CarDefinition* car : cars) {
      if (car->ID.empty()) Problem(car->name, "field ID: empty");
      // Garage and scan code match cars by "ID contains": no ID may contain another.
      for (const CarDefinition* other : cars) {
        // An empty ID is found inside any string, so empty ones are left out here; they have their
        // own message above. With "MIRO" and "MIRO2" only the second is reported, since the test
        // runs one way per pair. Two cars with the same ID contain each other, so both are
        // reported.
        if (other != car && !other->ID.empty() && car->ID.find(other->ID) != std::string::npos) {
          Problem(car->name, fmt::format("field ID: {} contains the ID {} of {}", car->ID, other->ID, other->name));
        }
      }
      CheckTemplate(*car, "garageTemplate", car->garageTemplate);
      CheckTemplate(*car, "driveTemplate", car->driveTemplate);
      CheckTemplate(*car, "ghostTemplate", car->ghostTemplate);
      CheckTemplate(*car, "tachometer", car->tachometer);
      if (car->carNameText.empty()) Problem(car->name, "field carNameText: empty");
      CheckKey(car->name, "carHistoryText", car->carHistoryText);
      if (car->carPaints.empty()) Problem(car->name, "field carPaints: a car needs at least one paint");
      if (car->challenges.empty()) Problem(car->name, "field challenges: no challenges");
      for (const CarDefinition* member : car->carGroup) {
        if (member == car) Problem(car->name, "field carGroup: a car cannot be grouped with itself");
      }
      // Compares record addresses, not names: a repeat is the same challenge object listed again.
      // A third listing is reported again.
      std::set<const ChallengeDefinition*> seen;
      for (const ChallengeDefinition* challenge : car->challenges) {
        if (!seen.insert(challenge).second) {
          Problem(car->name, fmt::format("field challenges: {} is listed twice", challenge->name));
        }
        // The car's side of the link: each challenge it lists must point back to it.
        // CheckChallenge tests the other direction, which this loop cannot see, because a
        // challenge missing from the list never comes up here.
        if (challenge->carDefRef != car) {
          Problem(car->name, fmt::format("field challenges: {} belongs to {}", challenge->name,
                                         challenge->carDefRef ? challenge->carDefRef->name : "no car"));
        }
      }
    }
  }

  // Valid indices run from 0 to count - 1: with 12 interfaces, 11 passes and 12 is reported. The
  // value -1 stands for "none" and passes only where allowNone is set; other negative values are
  // reported. Without a count the upper end is not tested.
  void CheckInterface(const ChallengeDefinition& challenge, std::string_view field, int32_t index,
                      std::optional<int> count, bool allowNone) {
    if (index == -1 && allowNone) return;
    if (index < 0) return Problem(challenge.name, fmt::format("field {}: {} is not an interface index", field, index));
    if (count && index >= *count) {
      Problem(challenge.name, fmt::format("field {}: interface {} is outside track {} ({} interfaces)", field, index,
                                          challenge.trackManager, *count));
    }
  }

  void CheckChallenge(const ChallengeDefinition& challenge) {
    // The null test has to come first, as the second branch reads the car's challenge list through
    // this pointer.
    if (!challenge.carDefRef) {
      Problem(challenge.name, "field carDefRef: no car");
    } else if (std::count(challenge.carDefRef->challenges.begin(), challenge.carDefRef->challenges.end(), &challenge) == 0) {
      Problem(challenge.name, fmt::format("field carDefRef: car {} does not list this challenge", challenge.carDefRef->name));
    }
    CheckKey(challenge.name, "trackName", challenge.trackName);
    CheckKey(challenge.name, "challengeName", challenge.challengeName);
    if (challenge.sceneName.find("Circuit") == std::string::npos && challenge.sceneName.find("Coast") == std::string::npos) {
      Problem(challenge.name, fmt::format("field sceneName: {} is not a race scene", challenge.sceneName));
    }
    // The race scene builds the road around its own track model: a coast challenge on a circuit model
    // (or the reverse) would drive off the scenery.
    for (const char* road : {"Circuit", "Coast"}) {
      // Each pass looks at one road kind and reports only when the scene has it and the model does
      // not. For a scene "CoastDay" and a model "CircuitA", the Circuit pass is silent and the
      // Coast pass reports. A scene with neither word passes both, having been reported just
      // above.
      bool sceneIsRoad = challenge.sceneName.find(road) != std::string::npos;
      bool trackIsRoad = challenge.trackManager.find(road) != std::string::npos;
      if (sceneIsRoad && !trackIsRoad) {
        Problem(challenge.name, fmt::format("field trackManager: {} is not a {} track model for scene {}",
                                            challenge.trackManager, road, challenge.sceneName));
      }
    }
    if (challenge.trackVariant() == -1) {
      Problem(challenge.name, fmt::format("field trackManager: {} names no track variant", challenge.trackManager));
    }
    // Stays empty when the caller gave no track models, when the model is not among them, or when
    // its count is not known. CheckInterface then tests only the sign, so an unknown model does
    // not cause further messages about its interfaces.
    std::optional<int> interfaces;
    if (context_.tracks) {
      auto track = context_.tracks->find(challenge.trackManager);
      if (track == context_.tracks->end()) {
        Problem(challenge.name, fmt::format("field trackManager: no track model named {}", challenge.trackManager));
      } else {
        interfaces = track->second;
      }
    }
    // The player must have a place to start, so -1 is refused here. For the opponent and the end
    // it is allowed at this point, and CheckType decides by challenge type whether it may stay.
    CheckInterface(challenge, "playerSpawnInterface", challenge.playerSpawnInterface, interfaces, false);
    CheckInterface(challenge, "aiSpawnInterface", challenge.aiSpawnInterface, interfaces, true);
    CheckInterface(challenge, "endChallengeInterface", challenge.endChallengeInterface, interfaces, true);
    if (challenge.lapNumber < 0) Problem(challenge.name, "field lapNumber: negative");
    if (challenge.pointsOnCompletion < 0) Problem(challenge.name, "field pointsOnCompletion: negative");
    CheckType(challenge);
  }

  // The rules that depend on the type. They are independent of each other, so one wrong field can
  // give several messages: a TOP_SPEED challenge with endChallengeInterface -1 is reported both
  // for the speed trap and for never ending.
  void CheckType(const ChallengeDefinition& challenge) {
    // A race records the player's time too; only the targets differ (a race has none).
    const bool hasTarget = challenge.type == ChallengeType::TIME_ATTACK || challenge.type == ChallengeType::DELIVERY;
    if ((hasTarget || challenge.type == ChallengeType::RACE) && challenge.higherScoreIsBetter) {
      Problem(challenge.name, "field higherScoreIsBetter: a time must be lower to be better");
    }
    if (hasTarget) {
      // The limit itself is accepted: a target of 29.5 is reported, 30 is not.
      if (challenge.targetScore < kShortestRecordedTime) {
        Problem(challenge.name, fmt::format("field targetScore: {} s is under the {} s that a time needs to be recorded",
                                            challenge.targetScore, kShortestRecordedTime));
      }
    }
    if (challenge.type == ChallengeType::TOP_SPEED) {
      if (!challenge.higherScoreIsBetter) Problem(challenge.name, "field higherScoreIsBetter: a speed must be higher to be better");
      if (challenge.targetScore <= 0) Problem(challenge.name, "field targetScore: a top speed needs a target");
      // The speed trap is the plane at the interface before the end.
      if (challenge.endChallengeInterface < 1) Problem(challenge.name, "field endChallengeInterface: a speed trap needs an interface before it");
    }
    // True when exactly one side holds, which covers both mistakes in one test. A race with -1
    // gives true != false and is reported; a race with 3 gives true != true and passes; a test
    // drive with 3 gives false != true and is reported.
    if ((challenge.type == ChallengeType::RACE) != (challenge.aiSpawnInterface != -1)) {
      Problem(challenge.name, challenge.type == ChallengeType::RACE
                                  ? "field aiSpawnInterface: a race needs an opponent"
                                  : "field aiSpawnInterface: only a race has an opponent");
    }
    if (challenge.type != ChallengeType::TEST_DRIVE && challenge.endChallengeInterface == -1) {
      Problem(challenge.name, "field endChallengeInterface: the challenge would never end");
    }
    if (challenge.type == ChallengeType::TIME_ATTACK && context_.ghosts && !context_.ghosts->contains(challenge.name)) {
      Problem(challenge.name, fmt::format("no built-in ghost named {}", challenge.name));
    }
  }

  void CheckParams(const GlobalGameParams& params) {
    int bonusEntries = 0;
    for (size_t i = 0; i < params.unlocks.size(); ++i) {
      const Unlock& unlock = params.unlocks[i];
      // Bonus_Car contains an underscore, so IsColor() is false for it; it has to be recognised
      // before the colour test or it would be reported as unknown.
      if (unlock.unlockID == Unlock::kBonusCar) ++bonusEntries;
      else if (!unlock.IsColor()) Problem(params.name, fmt::format("field unlocks[{}]: {} is neither a colour nor Bonus_Car", i, unlock.unlockID));
      // Compares with the direct neighbour only, and equal thresholds pass. For 100, 300, 200 the
      // last entry is reported; for 300, 100, 200 only the middle one is.
      if (i > 0 && unlock.totalPointsToUnlock < params.unlocks[i - 1].totalPointsToUnlock) {
        Problem(params.name, fmt::format("field unlocks[{}]: {} points is below the entry before it; it could never be reached", i,
                                         unlock.totalPointsToUnlock));
      }
    }
    if (bonusEntries != 1) Problem(params.name, fmt::format("field unlocks: {} Bonus_Car entries, one is needed", bonusEntries));
    for (const std::string& ID : params.defaultUnlockedCarIDs) {
      if (!store_.FindCarByID(ID)) Problem(params.name, fmt::format("field defaultUnlockedCarIDs: no car with ID {}", ID));
      if (ID == params.bonusCarID) Problem(params.name, fmt::format("field defaultUnlockedCarIDs: {} is the bonus car", ID));
    }
    if (!store_.FindCarByID(params.bonusCarID)) Problem(params.name, fmt::format("field bonusCarID: no car with ID {}", params.bonusCarID));
  }

  // Car IDs and challenge names become stored-settings keys; two records sharing a key would
  // overwrite each other's progress.
  void CheckStoredKeys() {
    std::map<std::string, std::string> owners;
    for (const std::string& key : kFixedKeys) owners.emplace(key, "the game's settings");
    // The first record to claim a key owns it, and a later claimant gets the problem, with the
    // owner named in the message. The fixed keys are entered before any record, so a clash with
    // one of them always falls on the record. A record claiming its own key again is accepted.
    auto claim = [&](const std::string& key, const std::string& record) {
      auto [existing, added] = owners.emplace(key, record);
      if (!added && existing->second != record) {
        Problem(record, fmt::format("stored-settings key {} is also used by {}", key, existing->second));
      }
    };
    for (const CarDefinition* car : store_.Cars()) {
      // Already reported by CheckCars. Going on would make all cars with an empty ID claim the
      // same suffix keys and add misleading clashes.
      if (car->ID.empty()) continue;
      // A car "MIRO" also takes "MIRO_COLOR" and "MIRO_POS". Cars claim before challenges, so a
      // challenge named "MIRO_POS" would be the one reported.
      for (const char* suffix : {"", "_COLOR", "_POS"}) claim(car->ID + suffix, car->name);
    }
    for (const ChallengeDefinition* challenge : store_.Challenges()) {
      claim(challenge->name, challenge->name);
      claim(challenge->name + "_completed", challenge->name);
    }
  }

  // Held by reference: the store and the context must outlive the Checker, which CheckRecords
  // ensures by using it within one expression.
  const RecordStore& store_;
  const RecordsCheckContext& context_;
  std::vector<RecordProblem> problems_;
};

}  // namespace

std::vector<RecordProblem> CheckRecords(const RecordStore& store, const RecordsCheckContext& context) {
  return Checker(store, context).Run();
}

}  // namespace game
