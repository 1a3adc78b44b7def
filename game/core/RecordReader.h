#pragma once
// Reads the fields of one JSON record, reporting every missing, mistyped or unknown field with the
// record's file. A field that cannot be read keeps the value it had (the new-record value).
#include "engine/math/Color.h"
#include "game/core/CarPaint.h"
#include "game/core/ChallengeType.h"
#include "game/core/RecordProblem.h"
#include "game/core/Unlock.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace game {

class RecordReader {
 public:
  RecordReader(const nlohmann::json& record, std::filesystem::path file, std::vector<RecordProblem>& problems);

  // Required fields: a missing one is a problem.
  void Read(const char* field, std::string& value);
  void Read(const char* field, float& value);
  void Read(const char* field, int32_t& value);
  void Read(const char* field, bool& value);
  void Read(const char* field, ChallengeType& value);
  void Read(const char* field, std::vector<std::string>& value);
  void Read(const char* field, std::vector<CarPaint>& value);
  void Read(const char* field, std::vector<Unlock>& value);
  // Fields no behaviour reads: missing is fine, mistyped is still a problem.
  template <typename T>
  void ReadOptional(const char* field, T& value) {
    if (record_.contains(field)) Read(field, value);
    else known_.insert(field);
  }
  // Reports every field of the record that no Read named (a misspelt field would otherwise be lost).
  void ReportUnknownFields();

 private:
  const nlohmann::json* Field(const char* field);
  void Problem(const std::string& field, const std::string& message);
  bool ReadPaint(const nlohmann::json& paint, const std::string& where, CarPaint& value);
  bool ReadColor(const nlohmann::json& color, const std::string& where, engine::Color& value);

  const nlohmann::json& record_;
  std::filesystem::path file_;
  std::vector<RecordProblem>& problems_;
  std::set<std::string> known_;
};

}  // namespace game
