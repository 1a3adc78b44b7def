#pragma once
// The track model file: a JSON document under assets/tracks/ holding a RaceTrackManager's settings, its
// whole ring (every field of every interface and lane, derived ones included, so nothing is recomputed
// on load) and the model's features. Floats are written in their shortest exact form and read back bit
// for bit. One interface per line keeps the files readable and their changes small.
#include "game/track/TrackModelFeatures.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace game {

class RaceTrackManager;

class TrackModelFile {
 public:
  // The document's text; nothing (logged) when a value cannot be written exactly (a non-finite float).
  static std::optional<std::string> ToText(const RaceTrackManager& manager, const TrackModelFeatures& features,
                                           std::string_view sourceName);
  // Fills manager and features from a document. Every problem is logged as "source: field: problem";
  // on any problem nothing is changed and the answer is false.
  static bool FromText(std::string_view text, std::string_view sourceName, RaceTrackManager& manager,
                       TrackModelFeatures& features);

  // Every stored value of one model into another (made track model objects copy a loaded model).
  static void CopyModel(const RaceTrackManager& from, RaceTrackManager& to);

  static bool Save(const RaceTrackManager& manager, const TrackModelFeatures& features,
                   const std::filesystem::path& path);
  static bool Load(const std::filesystem::path& path, RaceTrackManager& manager, TrackModelFeatures& features);

  static constexpr std::string_view Format = "corsavia-track-model";
  static constexpr int Version = 1;
};

}  // namespace game
