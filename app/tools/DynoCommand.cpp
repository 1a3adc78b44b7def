// `corsavia-tools dyno --car ID`: drives a car on the flat test road and prints its acceleration, top
// speed and braking distance, so that car tuning is visible and repeatable.
#include "SourceDir.h"
#include "app/tools/ToolCommand.h"
#include "engine/log/Log.h"
#include "engine/vehicle/Dyno.h"
#include "engine/vehicle/VehicleTuning.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

namespace {

struct Options {
  std::string car;
  std::string recordsFolder = std::string(CORSAVIA_SOURCE_DIR) + "/assets/records/cars";
  // Optional, so that a rating of 0 given on the command line differs from none given.
  std::optional<float> performance;
};

// The performance rating of the car record whose "ID" is `id`; nothing when none matches. Files that
// cannot be read are reported and skipped.
std::optional<float> FindPerformance(const std::string& folder, const std::string& id) {
  std::error_code error;
  // The error code form reports an unusable path as false instead of throwing.
  if (!std::filesystem::is_directory(folder, error)) {
    engine::Log::Error("dyno: no car records folder \"{}\"", folder);
    return std::nullopt;
  }
  // The folder is read in no particular order and the first match ends the search, so an ID must
  // be unique among the records for the result to be predictable.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    // With exceptions turned off, bad JSON comes back as a discarded value, as does a file that
    // could not be opened, and the test below handles both.
    const nlohmann::json record = nlohmann::json::parse(in, nullptr, false);
    if (record.is_discarded() || !record.is_object()) {
      engine::Log::Error("dyno: \"{}\" is not a JSON record, skipped", entry.path().string());
      continue;
    }
    const auto recordId = record.find("ID");
    // The type is tested before get, which would throw on an ID that is not a string. Such a
    // record is passed over without a message, like one with another ID.
    if (recordId == record.end() || !recordId->is_string() || recordId->get<std::string>() != id) continue;
    const auto performance = record.find("performance");
    // The right car without a usable rating ends the search: later files are not tried.
    if (performance == record.end() || !performance->is_number() || !std::isfinite(performance->get<double>())) {
      engine::Log::Error("dyno: car record \"{}\" has no numeric \"performance\"", entry.path().string());
      return std::nullopt;
    }
    return performance->get<float>();
  }
  engine::Log::Error("dyno: no car record with ID \"{}\" in \"{}\"", id, folder);
  return std::nullopt;
}

tools::ToolCommandRegistrar dyno{{[](CLI::App& program) {
  auto options = std::make_shared<Options>();
  CLI::App* command = program.add_subcommand("dyno", "Measure a car's 0-100 km/h time, top speed and 100-0 km/h braking distance");
  command->add_option("--car", options->car, "car ID of a record in the records folder");
  command->add_option("--records", options->recordsFolder, "folder of the car records");
  command->add_option("--performance", options->performance, "run a car of this performance rating, without a record");
  return std::function<int()>([options] {
    float performance = 0.0f;
    // --performance wins over --car, and then no record is read at all.
    if (options->performance) {
      performance = *options->performance;
    } else if (!options->car.empty()) {
      const std::optional<float> found = FindPerformance(options->recordsFolder, options->car);
      // FindPerformance has already logged the reason.
      if (!found) return 1;
      performance = *found;
    } else {
      engine::Log::Error("dyno: give --car ID or --performance X");
      return 1;
    }
    const engine::DynoFigures figures = engine::RunDyno(engine::VehicleTuning::FromPerformance(performance));
    // The top speed is still reported for a car too slow for the 100 km/h measurements, to show
    // how far it fell short.
    if (!figures.ok) {
      engine::Log::Error("dyno: the car did not reach 100 km/h (top speed {:.1f} km/h)", figures.topSpeedKmh);
      return 1;
    }
    std::cout << engine::DynoLine(figures) << "\n";
    return 0;
  });
}}};

}  // namespace
