/*
 * Turns the JSON text of a track layout into a TrackLayout, all or nothing. A single reader
 * converts the values, logs each problem under its field path and remembers that one occurred,
 * while parsing carries on so that one run can show several mistakes. Rules that tie fields
 * together are tested once the keys they concern have been read: those of a segment after its own
 * keys, the lane rule of monoToDouble after the whole document. Only then does the reader's flag
 * decide whether the layout is handed back.
 */
#include "game/track/TrackLayout.h"

#include "engine/log/Log.h"
#include "engine/storage/Files.h"
#include "engine/storage/JsonNesting.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <set>

namespace game {

namespace {

using Json = nlohmann::json;

// The only names accepted under "settings". A misspelt name fails the layout instead of being
// ignored, so a newly supported setting has to be added here as well.
const std::set<std::string> kSettings = {
    "_minTrackPrediction",    "_maxTrackPrediction",   "_prediction_SpeedRatio",     "_trackSlipModifier",
    "_autopop_MinSpeed",      "_autopop_MaxSpeed",     "_autopop_CorneringBias",     "_autopop_MatchLaneSpeeds",
    "_autopop_MaximumInfluences", "_interfaceSpacing", "_castLayer"};

// Reads typed values and keeps one flag for the whole document. A getter that fails logs the
// reason and returns nothing, which lets the caller leave the field at its default and go on.
// Those defaults must not be used as a layout, so ok() has to be asked before the result is
// returned.
class LayoutReader {
 public:
  explicit LayoutReader(std::string_view source) : source_(source) {}
  bool ok() const { return ok_; }

  // Nothing sets the flag back to true, so one call is enough to reject the layout, but the caller
  // keeps running and must skip the bad value itself.
  void Fail(const std::string& field, const std::string& problem) {
    Log::Error("{}: {}: {}", source_, field, problem);
    ok_ = false;
  }

  std::optional<double> Number(const Json& v, const std::string& field) {
    // The type is tested first because get<double> throws on a value that is not a number.
    if (!v.is_number() || !std::isfinite(v.get<double>())) {
      Fail(field, "expected a number");
      return std::nullopt;
    }
    return v.get<double>();
  }
  std::optional<double> Positive(const Json& v, const std::string& field) {
    std::optional<double> n = Number(v, field);
    // When Number has already failed, n is empty and passes straight through, so the same value is
    // not reported twice.
    if (n && *n <= 0.0) {
      Fail(field, "must be above 0");
      return std::nullopt;
    }
    return n;
  }
  std::optional<bool> Bool(const Json& v, const std::string& field) {
    if (!v.is_boolean()) {
      Fail(field, "expected true or false");
      return std::nullopt;
    }
    return v.get<bool>();
  }
  // A bad entry does not empty the result: an entry without "t" is left out and one with a bad
  // value keeps a default or the refused number. The list therefore counts only if ok() still
  // holds at the end.
  std::optional<std::vector<TrackLayoutLane>> Lanes(const Json& v, const std::string& field) {
    if (!v.is_array() || v.empty() || v.size() > 5) {
      Fail(field, "expected a list of 1 to 5 lanes");
      return std::nullopt;
    }
    std::vector<TrackLayoutLane> lanes;
    for (size_t i = 0; i < v.size(); ++i) {
      std::string at = field + "[" + std::to_string(i) + "]";
      const Json& lane = v[i];
      if (!lane.is_object() || !lane.contains("t")) {
        Fail(at, "expected {\"t\": place across the road, \"reverse\": oncoming}");
        continue;
      }
      TrackLayoutLane l;
      if (std::optional<double> t = Number(lane["t"], at + ".t")) {
        // The walls are at 0 and 1, and both ends are refused, so 0.5 is the middle of the road
        // and 1.0 is an error.
        if (*t <= 0.0 || *t >= 1.0) Fail(at + ".t", "a lane lies strictly between the walls (0 < t < 1)");
        l.t = static_cast<float>(*t);
      }
      if (lane.contains("reverse")) {
        if (std::optional<bool> r = Bool(lane["reverse"], at + ".reverse")) l.reverse = *r;
      }
      for (const auto& [key, value] : lane.items()) {
        // Refusing unknown keys makes a typing slip such as "revers" an error rather than a lane
        // that quietly runs forward.
        if (key != "t" && key != "reverse") Fail(at + "." + key, "unknown key");
      }
      lanes.push_back(l);
    }
    return lanes;
  }

 private:
  std::string source_;
  bool ok_ = true;
};

// The type test comes first, so a number never reaches the string conversion. Any other word is
// not a fit and goes on to the number reader, which reports it.
bool IsFit(const Json& v) { return v.is_string() && v.get<std::string>() == "fit"; }

}  // namespace

std::optional<TrackLayout> ParseTrackLayout(std::string_view text, std::string_view source) {
  // This runs ahead of the parser, so text it objects to is never parsed.
  if (std::optional<std::string> problem = engine::JsonNestingProblem(text)) {
    Log::Error("{}: (document): {}", source, *problem);
    return std::nullopt;
  }
  // The last argument turns exceptions off, so malformed text comes back as a discarded value,
  // which is tested next.
  Json doc = Json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Log::Error("{}: (document): not a JSON object", source);
    return std::nullopt;
  }
  LayoutReader r(source);
  TrackLayout layout;
  layout.source = std::string(source);
  // The JSON library walks an object's keys in sorted order, not in the order of the text, so no
  // branch here may count on another key having been read already.
  for (const auto& [key, value] : doc.items()) {
    if (key == "minimap") {
      if (value.is_string()) layout.minimap = value.get<std::string>();
      else r.Fail(key, "expected a text");
    } else if (key == "spacing") {
      if (auto v = r.Positive(value, key)) layout.spacing = *v;
    } else if (key == "width") {
      if (auto v = r.Positive(value, key)) layout.width = *v;
    } else if (key == "lanes") {
      if (auto v = r.Lanes(value, key)) layout.lanes = *v;
    } else if (key == "start") {
      if (!value.is_object()) {
        r.Fail(key, "expected {\"position\": [x, y, z], \"heading\": degrees}");
        continue;
      }
      if (value.contains("position")) {
        const Json& p = value["position"];
        if (!p.is_array() || p.size() != 3) {
          r.Fail("start.position", "expected 3 numbers");
        } else {
          // All three numbers are read before the test, so each bad coordinate gets its own
          // message, and the position is replaced only as a whole.
          auto x = r.Number(p[0], "start.position[0]"), y = r.Number(p[1], "start.position[1]"),
               z = r.Number(p[2], "start.position[2]");
          if (x && y && z) layout.startPosition = Vector3(float(*x), float(*y), float(*z));
        }
      }
      if (value.contains("heading")) {
        if (auto h = r.Number(value["heading"], "start.heading")) layout.startHeading = *h;
      }
    } else if (key == "monoToDouble") {
      if (auto v = r.Bool(value, key)) layout.monoToDouble = *v;
    } else if (key == "reverse") {
      if (auto v = r.Bool(value, key)) layout.reverse = *v;
    } else if (key == "reverseLaneDirections") {
      if (auto v = r.Bool(value, key)) layout.reverseLaneDirections = *v;
    } else if (key == "waypoints") {
      if (!value.is_object()) {
        r.Fail(key, "expected {\"mode\": NONE, DIRECT or REVERSE, \"preferredNodeIndex\": lane}");
        continue;
      }
      if (value.contains("mode")) {
        std::string mode = value["mode"].is_string() ? value["mode"].get<std::string>() : "";
        if (mode == "NONE") layout.waypoints.mode = WaypointAutoGenerationMode::NONE;
        else if (mode == "DIRECT") layout.waypoints.mode = WaypointAutoGenerationMode::DIRECT;
        else if (mode == "REVERSE") layout.waypoints.mode = WaypointAutoGenerationMode::REVERSE;
        else r.Fail("waypoints.mode", "expected NONE, DIRECT or REVERSE");
      }
      if (value.contains("preferredNodeIndex")) {
        // A value written as 2.0 is a floating-point number to the JSON library and is refused,
        // while 2 is accepted.
        if (value["preferredNodeIndex"].is_number_integer()) layout.waypoints.preferredNodeIndex = value["preferredNodeIndex"].get<int>();
        else r.Fail("waypoints.preferredNodeIndex", "expected a whole number");
      }
    } else if (key == "settings") {
      if (!value.is_object()) {
        r.Fail(key, "expected an object of manager settings");
        continue;
      }
      for (const auto& [name, setting] : value.items()) {
        std::string at = "settings." + name;
        if (!kSettings.count(name)) {
          r.Fail(at, "not a setting the build sets");
        } else if (setting.is_boolean()) {
          // The settings map holds doubles, so a switch is stored as 1 for true and 0 for false.
          layout.settings[name] = setting.get<bool>() ? 1.0 : 0.0;
        } else if (auto v = r.Number(setting, at)) {
          layout.settings[name] = *v;
        }
      }
    } else if (key == "segments") {
      if (!value.is_array() || value.empty()) {
        r.Fail(key, "expected a list of straights and bends");
        continue;
      }
      for (size_t i = 0; i < value.size(); ++i) {
        std::string at = "segments[" + std::to_string(i) + "]";
        const Json& s = value[i];
        if (!s.is_object()) {
          r.Fail(at, "expected an object");
          continue;
        }
        TrackLayoutSegment seg;
        bool straight = s.contains("straight"), bend = s.contains("bend");
        // Equal flags mean that the segment names neither kind or both, so this one test refuses
        // both cases and the code below can rely on exactly one.
        if (straight == bend) {
          r.Fail(at, "expected either \"straight\": length or \"bend\": degrees");
          continue;
        }
        for (const auto& [name, v] : s.items()) {
          std::string field = at + "." + name;
          if (name == "straight") {
            seg.kind = TrackLayoutSegment::Kind::Straight;
            // A fitted straight keeps length 0 here, so later tests that compare against the
            // length must ask fitLength first.
            if (IsFit(v)) seg.fitLength = true;
            else if (auto n = r.Positive(v, field)) seg.length = *n;
          } else if (name == "bend") {
            seg.kind = TrackLayoutSegment::Kind::Bend;
            if (auto n = r.Number(v, field)) {
              if (*n == 0.0) r.Fail(field, "a bend turns (use a straight)");
              seg.angle = *n;
            }
          } else if (name == "radius") {
            if (auto n = r.Positive(v, field)) seg.radius = *n;
          } else if (name == "bank") {
            if (auto n = r.Number(v, field)) {
              // The limit applies to either sign and includes its end: -15 and 15 pass, 15.5 does
              // not.
              if (std::fabs(*n) > 15.0) r.Fail(field, "banking above 15 degrees lifts the low lane out of its section");
              seg.bank = *n;
            }
          } else if (name == "climb") {
            if (IsFit(v)) seg.fitClimb = true;
            else if (auto n = r.Number(v, field)) seg.climb = *n;
          } else if (name == "width") {
            if (auto n = r.Positive(v, field)) seg.width = *n;
          } else if (name == "lanes") {
            seg.lanes = r.Lanes(v, field);
          } else if (name == "noLaneChange") {
            if (auto b = r.Bool(v, field)) seg.noLaneChange = *b;
          } else if (name == "locked") {
            if (auto n = r.Positive(v, field)) seg.lockedSpeed = static_cast<float>(*n);
          } else if (name == "maxSpeed") {
            if (auto n = r.Positive(v, field)) seg.maxSpeed = static_cast<float>(*n);
          } else if (name == "brakeZone") {
            if (auto n = r.Positive(v, field)) seg.brakeZone = static_cast<float>(*n);
          } else if (name == "brakeZoneLength") {
            if (auto n = r.Positive(v, field)) seg.brakeZoneLength = *n;
          } else if (name == "brakeZoneAt") {
            using End = TrackLayoutSegment::BrakeZoneEnd;
            // Comparing a JSON value with text is simply false when the value is of another type,
            // so a number or a list ends in the error below without a type test.
            if (v == "end") seg.brakeZoneAt = End::Last;
            else if (v == "start") seg.brakeZoneAt = End::First;
            else if (v == "both") seg.brakeZoneAt = End::Both;
            else r.Fail(field, "expected \"end\", \"start\" or \"both\"");
          } else {
            r.Fail(field, "unknown key");
          }
        }
        // The last condition keeps this to a radius that is absent. One that was given but is not
        // above 0 has already been reported while its key was read.
        if (bend && seg.radius <= 0.0 && !s.contains("radius")) r.Fail(at + ".radius", "a bend needs a radius");
        if (seg.brakeZone && bend) r.Fail(at + ".brakeZone", "brake zones are boxes along a straight");
        if (seg.brakeZoneLength && !seg.brakeZone) r.Fail(at + ".brakeZoneLength", "only a brake zone has a length");
        if (seg.brakeZoneAt && !seg.brakeZoneLength) r.Fail(at + ".brakeZoneAt", "a zone over the whole straight has no end to choose");
        // Two zones may meet but not overlap: on a straight of 100 m, zones of 50 m pass, while
        // zones of 60 m need 120 m and fail. The length of a fitted straight is not known yet, so
        // it is not judged here.
        if (seg.brakeZoneAt == TrackLayoutSegment::BrakeZoneEnd::Both && seg.brakeZoneLength && !seg.fitLength &&
            2 * *seg.brakeZoneLength > seg.length) {
          r.Fail(at + ".brakeZoneLength", "the zones at both ends overlap");
        }
        if (seg.brakeZoneLength && !seg.fitLength && *seg.brakeZoneLength > seg.length) {
          r.Fail(at + ".brakeZoneLength", "longer than its straight");
        }
        if (seg.maxSpeed && seg.lockedSpeed) r.Fail(at + ".maxSpeed", "a locked stretch keeps its speed and generates none");
        layout.segments.push_back(std::move(seg));
      }
    } else {
      r.Fail(key, "unknown key");
    }
  }
  // An empty list is refused above, so together with this test an accepted layout has at least one
  // segment.
  if (!doc.contains("segments")) r.Fail("segments", "missing");
  // This waits until the loop is over because both the lanes and the flag must be known. The
  // default lane list is a single forward lane, so a layout with monoToDouble has to give its own
  // "lanes" even when every segment brings a list.
  if (layout.monoToDouble) {
    auto check = [&](const std::vector<TrackLayoutLane>& lanes, const std::string& field) {
      if (lanes.size() < 2 || !lanes[0].reverse) r.Fail(field, "with monoToDouble lane 0 is the oncoming lane and at least one lane follows it");
    };
    check(layout.lanes, "lanes");
    for (size_t i = 0; i < layout.segments.size(); ++i) {
      if (layout.segments[i].lanes) check(*layout.segments[i].lanes, "segments[" + std::to_string(i) + "].lanes");
    }
  }
  // The one place where problems collected along the way reject the layout; until here it may hold
  // defaults in place of bad values.
  if (!r.ok()) return std::nullopt;
  return layout;
}

// The path doubles as the source name, so messages about the content begin with the file they come
// from. A file that cannot be read and one that cannot be accepted both give nothing, and the log
// tells them apart.
std::optional<TrackLayout> LoadTrackLayout(const std::filesystem::path& path) {
  std::optional<std::string> text = Files::ReadAllText(path);
  if (!text) {
    Log::Error("{}: (file): cannot be read", path.string());
    return std::nullopt;
  }
  return ParseTrackLayout(*text, path.string());
}

}  // namespace game
