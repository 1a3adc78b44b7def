/*
 * Turns the fields of one JSON object into typed values, checking the type before each conversion,
 * so that a bad field becomes an entry in the caller's problem list and not an exception. The Read
 * overloads share one path: Field notes the name as known and looks the value up, the overload
 * checks its type, and the target is assigned last, so a failed read leaves it untouched. Lists
 * are built aside and moved in whole. ReportUnknownFields compares the record with the noted names
 * and therefore has to run after the last read.
 */
#include "game/core/RecordReader.h"

#include "engine/log/Log.h"

#include <limits>

namespace game {

// The record and the problem list are held by reference and must outlive the reader; the path is
// its own copy.
RecordReader::RecordReader(const nlohmann::json& record, std::filesystem::path file,
                           std::vector<RecordProblem>& problems)
    : record_(record), file_(std::move(file)), problems_(problems) {}

void RecordReader::Problem(const std::string& field, const std::string& message) {
  // Returns nothing, so a Read can report and leave in one statement, before its assignment.
  RecordProblem problem{file_, "field " + field + ": " + message};
  engine::Log::Error("{}", problem.Text());
  problems_.push_back(std::move(problem));
}

const nlohmann::json* RecordReader::Field(const char* field) {
  // Noted even if the value later turns out mistyped, so that such a field gives one problem and
  // isn't reported as unknown too.
  known_.insert(field);
  auto found = record_.find(field);
  if (found == record_.end()) {
    Problem(field, "missing");
    return nullptr;
  }
  return &*found;
}

void RecordReader::Read(const char* field, std::string& value) {
  const nlohmann::json* json = Field(field);
  if (!json) return;
  if (!json->is_string()) return Problem(field, "must be a string");
  value = json->get<std::string>();
}

void RecordReader::Read(const char* field, float& value) {
  const nlohmann::json* json = Field(field);
  if (!json) return;
  // Whole numbers pass as well: 3 reads as 3.0.
  if (!json->is_number()) return Problem(field, "must be a number");
  value = json->get<float>();
}

void RecordReader::Read(const char* field, int32_t& value) {
  const nlohmann::json* json = Field(field);
  if (!json) return;
  // Goes by how the number is written: 2 passes, 2.0 is refused.
  if (!json->is_number_integer()) return Problem(field, "must be a whole number");
  // Taken as 64 bits first, so that 2147483648 is seen as one past the top of the range and
  // refused, not narrowed to a negative number.
  int64_t number = json->get<int64_t>();
  if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max()) {
    return Problem(field, "is out of the 32-bit range");
  }
  value = static_cast<int32_t>(number);
}

void RecordReader::Read(const char* field, bool& value) {
  const nlohmann::json* json = Field(field);
  if (!json) return;
  if (!json->is_boolean()) return Problem(field, "must be true or false");
  value = json->get<bool>();
}

void RecordReader::Read(const char* field, ChallengeType& value) {
  const nlohmann::json* json = Field(field);
  if (!json) return;
  // A value that isn't a string ends up as nullopt like an unknown name, so one message covers
  // both.
  std::optional<ChallengeType> type = json->is_string() ? ChallengeTypeFromName(json->get<std::string>()) : std::nullopt;
  if (!type) return Problem(field, "must be one of RACE, TIME_ATTACK, TOP_SPEED, DELIVERY, TEST_DRIVE");
  value = *type;
}

void RecordReader::Read(const char* field, std::vector<std::string>& value) {
  const nlohmann::json* json = Field(field);
  if (!json) return;
  if (!json->is_array()) return Problem(field, "must be a list of strings");
  std::vector<std::string> items;
  for (size_t i = 0; i < json->size(); ++i) {
    // One bad item refuses the whole list; the problem names its index, such as challenges[2] for
    // the third.
    if (!(*json)[i].is_string()) return Problem(std::string(field) + "[" + std::to_string(i) + "]", "must be a string");
    items.push_back((*json)[i].get<std::string>());
  }
  value = std::move(items);
}

bool RecordReader::ReadColor(const nlohmann::json& color, const std::string& where, engine::Color& value) {
  if (!color.is_array() || color.size() != 4) {
    Problem(where, "must be four numbers (red, green, blue, alpha)");
    return false;
  }
  float channels[4];
  for (size_t i = 0; i < 4; ++i) {
    // The type test comes first because get<float> throws on a string. Both bounds are allowed
    // values.
    if (!color[i].is_number() || color[i].get<float>() < 0 || color[i].get<float>() > 1) {
      Problem(where, "channels must be numbers from 0 to 1");
      return false;
    }
    channels[i] = color[i].get<float>();
  }
  value = engine::Color(channels[0], channels[1], channels[2], channels[3]);
  return true;
}

// On false the paint may be partly filled, so the caller has to discard it. The first bad string
// ends the reading.
bool RecordReader::ReadPaint(const nlohmann::json& paint, const std::string& where, CarPaint& value) {
  if (!paint.is_object()) {
    Problem(where, "must be an object");
    return false;
  }
  // The two arrays run in parallel: each name's target is at the same index.
  const char* strings[] = {"unlockID", "garagePaintMat", "racePaintMat"};
  std::string* targets[] = {&value.unlockID, &value.garagePaintMat, &value.racePaintMat};
  for (size_t i = 0; i < 3; ++i) {
    auto found = paint.find(strings[i]);
    if (found == paint.end() || !found->is_string()) {
      Problem(where + "." + strings[i], "must be a string");
      return false;
    }
    *targets[i] = found->get<std::string>();
  }
  auto color = paint.find("uiColor");
  if (color == paint.end()) {
    Problem(where + ".uiColor", "missing");
    return false;
  }
  // An extra key is reported but doesn't refuse the paint; only the color decides the result from
  // here.
  for (const auto& [key, item] : paint.items()) {
    if (key != "unlockID" && key != "garagePaintMat" && key != "racePaintMat" && key != "uiColor") {
      Problem(where + "." + key, "is not a field of a paint");
    }
  }
  return ReadColor(*color, where + ".uiColor", value.uiColor);
}

void RecordReader::Read(const char* field, std::vector<CarPaint>& value) {
  const nlohmann::json* json = Field(field);
  if (!json) return;
  if (!json->is_array()) return Problem(field, "must be a list of paints");
  std::vector<CarPaint> paints;
  for (size_t i = 0; i < json->size(); ++i) {
    CarPaint paint;
    // ReadPaint has already reported the reason, so this only drops the list.
    if (!ReadPaint((*json)[i], std::string(field) + "[" + std::to_string(i) + "]", paint)) return;
    paints.push_back(std::move(paint));
  }
  value = std::move(paints);
}

void RecordReader::Read(const char* field, std::vector<Unlock>& value) {
  const nlohmann::json* json = Field(field);
  if (!json) return;
  if (!json->is_array()) return Problem(field, "must be a list of unlocks");
  std::vector<Unlock> unlocks;
  for (size_t i = 0; i < json->size(); ++i) {
    const nlohmann::json& item = (*json)[i];
    std::string where = std::string(field) + "[" + std::to_string(i) + "]";
    // For an item that isn't an object, end() takes the place of the search result, and the test
    // below stops before it is dereferenced.
    auto points = item.is_object() ? item.find("totalPointsToUnlock") : item.end();
    auto id = item.is_object() ? item.find("unlockID") : item.end();
    // With both names found, a size of 2 proves that there is no third key.
    if (!item.is_object() || points == item.end() || !points->is_number_integer() || id == item.end() ||
        !id->is_string() || item.size() != 2) {
      return Problem(where, "must be {\"totalPointsToUnlock\": whole number, \"unlockID\": string}");
    }
    unlocks.push_back(Unlock{points->get<int32_t>(), id->get<std::string>()});
  }
  value = std::move(unlocks);
}

// Optional fields that are absent were noted too, so only names that no read asked for are left.
void RecordReader::ReportUnknownFields() {
  for (const auto& [key, item] : record_.items()) {
    if (!known_.contains(key)) Problem(key, "is not a field of this record");
  }
}

}  // namespace game
