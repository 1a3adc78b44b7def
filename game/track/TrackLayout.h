#pragma once
// A small description of a track from which the build tool makes its ring: a start, then straights and
// bends with their lengths, radii, widths, banking and height changes, the lanes of each stretch, and
// the stretches that are locked, forbid lane changes, brake or are generated at a speed of their own.
// Straights marked "fit" take the lengths that close the ring, and one climb marked "fit" the height
// that levels it.
#include "engine/math/Vector3.h"
#include "game/track/TrackModelFeatures.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

struct TrackLayoutLane {
  float t = 0.5f;
  bool reverse = false;
  bool operator==(const TrackLayoutLane&) const = default;
};

struct TrackLayoutSegment {
  enum class Kind { Straight, Bend };
  Kind kind = Kind::Straight;
  // Straight: length in metres, or fitted to close the ring.
  double length = 0.0;
  bool fitLength = false;
  // Bend: turn in degrees (positive to the right) on a circle of this radius.
  double angle = 0.0;
  double radius = 0.0;
  // Banking in degrees towards the inside of a bend, reached a quarter of the way in.
  double bank = 0.0;
  // Height gained over the segment along a smooth profile, or fitted to level the ring.
  double climb = 0.0;
  bool fitClimb = false;
  // Road width reached at the segment's end, and the lanes from this segment on; unset keeps the last.
  std::optional<double> width;
  std::optional<std::vector<TrackLayoutLane>> lanes;
  bool noLaneChange = false;
  std::optional<float> lockedSpeed;
  // The lane speed generated where this stretch runs straight, in place of the manager's
  // _autopop_MaxSpeed: a long straight such as a speed trap's approach is driven faster than the rest.
  std::optional<float> maxSpeed;
  // A brake zone's target speed over the straight; brakeZoneLength narrows it to the straight's last
  // metres, where the braking for the bend after it happens, to its first ones, where cars coming the
  // other way brake for the bend behind it, or gives one zone at each end.
  enum class BrakeZoneEnd { Last, First, Both };
  std::optional<float> brakeZone;
  std::optional<double> brakeZoneLength;
  std::optional<BrakeZoneEnd> brakeZoneAt;
};

struct TrackLayout {
  std::string source;  // where it was read from, for messages
  std::string minimap;
  double spacing = 10.0;
  double width = 10.0;
  std::vector<TrackLayoutLane> lanes{TrackLayoutLane{}};
  Vector3 startPosition;
  double startHeading = 0.0;  // degrees, 0 along +z, positive to the right
  // Lane 0 of every stretch is made the oncoming lane with MonoToDouble from the lanes after it.
  bool monoToDouble = false;
  // Run the ring the other way round (ReverseTrack); with reverseLaneDirections the lanes are then
  // driven the new way too, as on a one-way circuit raced backwards.
  bool reverse = false;
  bool reverseLaneDirections = false;
  TrackWaypointSettings waypoints;
  // Manager settings by field name ("_autopop_MaxSpeed", ...).
  std::map<std::string, double> settings;
  std::vector<TrackLayoutSegment> segments;
};

// Reads a layout; every problem is logged as "source: field: problem" and gives nothing.
std::optional<TrackLayout> ParseTrackLayout(std::string_view text, std::string_view source);
std::optional<TrackLayout> LoadTrackLayout(const std::filesystem::path& path);

}  // namespace game
