/*
 * Loads the authored records in two passes. LoadFolder parses the files of one folder into objects
 * owned by the store's maps and parks the names they refer to in PendingReferences; once all three
 * folders are in, ResolveReferences turns those names into pointers. Faults from both passes and
 * from the RecordReader collect in one list, and Load judges success by whether it grew. The
 * lookups hand out plain pointers to the owned objects, which are valid as long as the store
 * lives.
 */
#include "game/core/RecordStore.h"

#include "engine/log/Log.h"
#include "engine/storage/Folders.h"
#include "engine/storage/JsonNesting.h"
#include "game/core/RecordReader.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace game {

namespace fs = std::filesystem;

// Names read from the files, resolved once every file is in.
struct RecordStore::PendingReferences {
  // The car is owned by cars_; its address stays the same when the unique_ptr moves into the map.
  struct CarLinks {
    CarDefinition* car;
    std::vector<std::string> carGroup;
    std::vector<std::string> challenges;
  };
  // An entry may only exist for a challenge that is kept in challenges_, since the pointer is
  // written through later.
  struct ChallengeLink {
    ChallengeDefinition* challenge;
    std::string carDefRef;
  };
  std::vector<CarLinks> cars;
  std::vector<ChallengeLink> challenges;
};

namespace {

// Looks at the folder itself, not at subfolders. With the error code, a folder that can't be
// opened gives an empty list instead of an exception.
std::vector<fs::path> JsonFiles(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
  }
  // Directory order is unspecified; sorting makes the load and its problems come in the same order
  // each run.
  std::sort(files.begin(), files.end());
  return files;
}

// The group and challenge names go to the caller's lists, as the car itself holds pointers that
// can't be filled until the other records are read.
void ReadCar(RecordReader& reader, CarDefinition& car, std::vector<std::string>& carGroup,
             std::vector<std::string>& challenges) {
  reader.Read("ID", car.ID);
  reader.Read("carGroup", carGroup);
  reader.Read("garageTemplate", car.garageTemplate);
  reader.Read("driveTemplate", car.driveTemplate);
  reader.Read("ghostTemplate", car.ghostTemplate);
  reader.Read("carNameText", car.carNameText);
  reader.Read("yearText", car.yearText);
  reader.Read("carPaints", car.carPaints);
  reader.Read("performance", car.performance);
  reader.Read("carInfoText", car.carInfoText);
  reader.Read("carHistoryText", car.carHistoryText);
  reader.Read("carStartSound", car.carStartSound);
  reader.Read("carImage", car.carImage);
  reader.Read("tachometer", car.tachometer);
  reader.ReadOptional("displayMaxSpeed", car.displayMaxSpeed);
  reader.Read("challenges", challenges);
}

// The car's name goes out through carDefRef for the same reason as in ReadCar.
void ReadChallenge(RecordReader& reader, ChallengeDefinition& challenge, std::string& carDefRef) {
  reader.Read("trackName", challenge.trackName);
  reader.Read("challengeName", challenge.challengeName);
  reader.Read("carDefRef", carDefRef);
  reader.Read("sceneName", challenge.sceneName);
  reader.Read("trackManager", challenge.trackManager);
  reader.Read("playerSpawnInterface", challenge.playerSpawnInterface);
  reader.Read("aiSpawnInterface", challenge.aiSpawnInterface);
  reader.Read("endChallengeInterface", challenge.endChallengeInterface);
  reader.Read("directWay", challenge.directWay);
  reader.Read("lapNumber", challenge.lapNumber);
  reader.Read("type", challenge.type);
  reader.Read("hasTraffic", challenge.hasTraffic);
  reader.ReadOptional("maxTime", challenge.maxTime);
  reader.Read("higherScoreIsBetter", challenge.higherScoreIsBetter);
  reader.Read("targetScore", challenge.targetScore);
  reader.Read("pointsOnCompletion", challenge.pointsOnCompletion);
}

// Car IDs stay strings here, so the parameters leave nothing for ResolveReferences to do.
void ReadParams(RecordReader& reader, GlobalGameParams& params) {
  reader.Read("unlocks", params.unlocks);
  reader.ReadOptional("carPaints", params.carPaints);
  reader.Read("defaultUnlockedCarIDs", params.defaultUnlockedCarIDs);
  reader.Read("bonusCarID", params.bonusCarID);
  reader.ReadOptional("bonusCarAnchor", params.bonusCarAnchor);
}

}  // namespace

void RecordStore::Report(const fs::path& file, std::string message) {
  RecordProblem problem{file, std::move(message)};
  engine::Log::Error("{}", problem.Text());
  problems_.push_back(std::move(problem));
}

// Names are unique across all three folders, not just within one, because files_ is keyed by the
// bare name. With cars/a.json and challenges/a.json the car keeps the name, as cars load first,
// and the challenge is skipped.
bool RecordStore::ClaimName(const std::string& name, const fs::path& file) {
  auto [existing, added] = files_.emplace(name, file);
  if (!added) {
    Report(file, "record name " + name + " is already used by " + existing->second.generic_string() +
                     "; this record is skipped");
  }
  return added;
}

void RecordStore::LoadFolder(const fs::path& folder, const char* kind, PendingReferences& pending) {
  if (!fs::is_directory(folder)) {
    Report(folder, "folder of " + std::string(kind) + " records is missing");
    return;
  }
  for (const fs::path& file : JsonFiles(folder)) {
    // A file that can't be opened leaves the text empty, which is no JSON object, so it is skipped
    // like a malformed one.
    std::ifstream stream(file, std::ios::binary);
    std::stringstream text;
    text << stream.rdbuf();
    if (std::optional<std::string> problem = engine::JsonNestingProblem(text.str())) {
      Report(file, "not a record: " + *problem + "; the record is skipped");
      continue;
    }
    // Without exceptions, malformed text comes back as a discarded value, which the next test
    // catches.
    nlohmann::json record = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
    if (record.is_discarded() || !record.is_object()) {
      Report(file, "not a JSON object (malformed JSON); the record is skipped");
      continue;
    }
    std::string name = file.stem().string();
    // Claimed only after parsing, so a malformed file doesn't take a name from a later one.
    if (!ClaimName(name, file)) continue;
    RecordReader reader(record, file, problems_);
    // Compared as string_view because == on two const char* would compare addresses.
    if (std::string_view(kind) == kCarsFolder) {
      auto car = std::make_unique<CarDefinition>();
      car->name = name;
      // The plain pointer is taken before the car is moved into the map below.
      PendingReferences::CarLinks links{car.get(), {}, {}};
      ReadCar(reader, *car, links.carGroup, links.challenges);
      pending.cars.push_back(std::move(links));
      cars_.emplace(name, std::move(car));
    } else if (std::string_view(kind) == kChallengesFolder) {
      auto challenge = std::make_unique<ChallengeDefinition>();
      challenge->name = name;
      PendingReferences::ChallengeLink link{challenge.get(), {}};
      ReadChallenge(reader, *challenge, link.carDefRef);
      // A lap count below 1 ends a circuit race at its first crossing of the end (or never counts at
      // all when negative); only a one-way route, whose end comes before any lap, has 0.
      if (challenge->lapNumber < 0 || (challenge->lapNumber == 0 && !challenge->directWay)) {
        Report(file, "field lapNumber: " + std::to_string(challenge->lapNumber) +
                         " laps; a challenge needs at least 1 (0 only on a one-way route); the record is skipped");
        // Leaves before the link is queued: the challenge is freed here, and a queued link would
        // point at nothing. Its name stays claimed, and a car that lists it gets an unknown
        // reference problem.
        continue;
      }
      pending.challenges.push_back(std::move(link));
      challenges_.emplace(name, std::move(challenge));
    } else {
      auto params = std::make_unique<GlobalGameParams>();
      params->name = name;
      ReadParams(reader, *params);
      params_.emplace(name, std::move(params));
    }
    // Comes after the branch's reads, which have noted the names this kind of record knows.
    reader.ReportUnknownFields();
  }
}

// Keeps the order of the names in the file and leaves unknown ones out: three names with the
// second unknown give two pointers. The files_.at calls find their entry because each queued
// record has claimed its name.
void RecordStore::ResolveReferences(const PendingReferences& pending) {
  for (const auto& links : pending.cars) {
    const fs::path& file = files_.at(links.car->name);
    for (const std::string& name : links.carGroup) {
      if (const CarDefinition* other = FindCar(name)) links.car->carGroup.push_back(other);
      else Report(file, "field carGroup: no car record named " + name);
    }
    for (const std::string& name : links.challenges) {
      if (const ChallengeDefinition* challenge = FindChallenge(name)) links.car->challenges.push_back(challenge);
      else Report(file, "field challenges: no challenge record named " + name);
    }
  }
  for (const auto& link : pending.challenges) {
    if (link.carDefRef.empty()) continue;  // a challenge without a car; the records check reports it
    if (const CarDefinition* car = FindCar(link.carDefRef)) link.challenge->carDefRef = car;
    else Report(files_.at(link.challenge->name), "field carDefRef: no car record named " + link.carDefRef);
  }
}

bool RecordStore::Load(const fs::path& root) {
  if (loaded_) {
    // Records are shared by pointer for the whole run: a store is filled once.
    Report(root, "records are already loaded into this store; the second load is refused");
    return false;
  }
  // Set before the root is checked, so a load that fails on a missing folder also uses up the
  // store.
  loaded_ = true;
  // The readers append to this same list, so comparing its size at the end covers their field
  // problems too.
  size_t problemsBefore = problems_.size();
  if (!fs::is_directory(root)) {
    Report(root, "records folder is missing");
    return false;
  }
  // Holds the names of all folders until the end: cars name challenges that are loaded after them.
  PendingReferences pending;
  LoadFolder(root / kCarsFolder, kCarsFolder, pending);
  LoadFolder(root / kChallengesFolder, kChallengesFolder, pending);
  LoadFolder(root / kParamsFolder, kParamsFolder, pending);
  ResolveReferences(pending);
  engine::Log::Info("Loaded {} cars, {} challenges and {} regional parameters from {}", cars_.size(),
                    challenges_.size(), params_.size(), root.generic_string());
  return problems_.size() == problemsBefore;
}

const CarDefinition* RecordStore::FindCar(std::string_view name) const {
  auto found = cars_.find(name);
  return found == cars_.end() ? nullptr : found->second.get();
}

// The ID is a field inside the record, unlike the name, which is the file's stem. No map is keyed
// by it, so this walks the cars, and if two share an ID the first by record name is returned.
const CarDefinition* RecordStore::FindCarByID(std::string_view ID) const {
  for (const auto& [name, car] : cars_) {
    if (car->ID == ID) return car.get();
  }
  return nullptr;
}

const ChallengeDefinition* RecordStore::FindChallenge(std::string_view name) const {
  auto found = challenges_.find(name);
  return found == challenges_.end() ? nullptr : found->second.get();
}

const GlobalGameParams* RecordStore::FindParams(std::string_view name) const {
  auto found = params_.find(name);
  return found == params_.end() ? nullptr : found->second.get();
}

// The map iterates by key, which gives the order by record name.
template <typename T>
static std::vector<const T*> Values(const std::map<std::string, std::unique_ptr<T>, std::less<>>& records) {
  std::vector<const T*> values;
  for (const auto& [name, record] : records) values.push_back(record.get());
  return values;
}

std::vector<const CarDefinition*> RecordStore::Cars() const { return Values(cars_); }
std::vector<const ChallengeDefinition*> RecordStore::Challenges() const { return Values(challenges_); }
std::vector<const GlobalGameParams*> RecordStore::Params() const { return Values(params_); }

// An unknown name gives an empty path.
fs::path RecordStore::FileOf(std::string_view name) const {
  auto found = files_.find(name);
  return found == files_.end() ? fs::path() : found->second;
}

// The static is initialized once, even if several threads arrive together. Load's result isn't
// needed here, as the faults stay in Problems(), and the pointers between records hold if the
// store is moved out of the lambda, since the objects stay where they are on the heap.
const RecordStore& RecordStore::Game() {
  static const RecordStore store = [] {
    RecordStore loaded;
    loaded.Load(engine::Folders::AssetsPath() / "records");
    return loaded;
  }();
  return store;
}

}  // namespace game
