#pragma once
// The asset store of the authored records: every JSON file under records/cars, records/challenges
// and records/params, one record each, named by its file's stem. Records are read-only once loaded
// and shared by pointer for the whole run. Cars and challenges refer to each other by record name
// in the files; the store resolves those references after every file is read, so records may refer
// to each other in any order (and in cycles, as car groups do).
//
// Faults never stop the load: a malformed file is skipped, a missing or mistyped field keeps the
// field's new-record value, an unknown reference is left out; each is logged and kept as a
// RecordProblem naming the file and the field.
#include "game/core/CarDefinition.h"
#include "game/core/ChallengeDefinition.h"
#include "game/core/GlobalGameParams.h"
#include "game/core/RecordProblem.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class RecordStore {
 public:
  // Loads every record under `root` into an empty store. False when there were problems.
  bool Load(const std::filesystem::path& root);

  const std::vector<RecordProblem>& Problems() const { return problems_; }

  const CarDefinition* FindCar(std::string_view name) const;
  const CarDefinition* FindCarByID(std::string_view ID) const;
  const ChallengeDefinition* FindChallenge(std::string_view name) const;
  const GlobalGameParams* FindParams(std::string_view name) const;

  // In order of record name.
  std::vector<const CarDefinition*> Cars() const;
  std::vector<const ChallengeDefinition*> Challenges() const;
  std::vector<const GlobalGameParams*> Params() const;

  // The file a record was read from.
  std::filesystem::path FileOf(std::string_view name) const;

  // The game's records, loaded from <assets>/records on first use.
  static const RecordStore& Game();

  static constexpr const char* kCarsFolder = "cars";
  static constexpr const char* kChallengesFolder = "challenges";
  static constexpr const char* kParamsFolder = "params";

 private:
  struct PendingReferences;
  void LoadFolder(const std::filesystem::path& folder, const char* kind, PendingReferences& pending);
  void ResolveReferences(const PendingReferences& pending);
  bool ClaimName(const std::string& name, const std::filesystem::path& file);
  void Report(const std::filesystem::path& file, std::string message);

  std::map<std::string, std::unique_ptr<CarDefinition>, std::less<>> cars_;
  std::map<std::string, std::unique_ptr<ChallengeDefinition>, std::less<>> challenges_;
  std::map<std::string, std::unique_ptr<GlobalGameParams>, std::less<>> params_;
  std::map<std::string, std::filesystem::path, std::less<>> files_;
  std::vector<RecordProblem> problems_;
  bool loaded_ = false;
};

}  // namespace game
