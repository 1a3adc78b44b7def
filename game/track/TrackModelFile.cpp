/*
 * Turns a RaceTrackManager and its TrackModelFeatures into JSON text and back, and moves that text
 * to and from disk. On the way out, ToText passes its floats through a Writer, whose flag
 * remembers a value that cannot be stored, and gives no text once the flag is down. On the way in,
 * FromText uses a Reader that logs a problem and carries on, so one pass can report several. What
 * is read lands in a local model and reaches the caller's objects only if the Reader is still ok.
 * A stored setting has to be named in ToText, FromText and CopyModel alike.
 */
#include "game/track/TrackModelFile.h"

#include "engine/log/Log.h"
#include "engine/math/Mathf.h"
#include "engine/storage/Files.h"
#include "engine/storage/JsonNesting.h"
#include "game/track/RaceTrackManager.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <functional>
#include <vector>

namespace game {

namespace {

// Floats stay single precision all the way: written in their shortest exact decimal form and parsed
// straight back into a float, so every value returns bit for bit.
using TrackJson = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t,
                                       std::uint64_t, float>;

// ---- Writing ----

class Writer {
 public:
  // Keeps its own copy of the source name, so messages do not depend on the caller's buffer.
  explicit Writer(std::string_view source) : source_(source) {}

  // Hands the value back even when it is not finite, so that calls can sit inside the JSON
  // initializers; the failure is remembered in ok_ and acted on once, at the end of ToText.
  TrackJson Float(float value, const std::string& field) {
    if (!Mathf::IsFinite(value)) {
      // Only the first bad value is logged: after it ok_ is false, and later ones pass in silence.
      if (ok_) Log::Error("{}: {}: {} cannot be stored; the track model was not written", source_, field, value);
      ok_ = false;
    }
    return value;
  }
  // The components share one field path, so a message names the vector and shows the bad value but
  // not which component held it. The array order x, y, z is what Reader::Vec expects.
  TrackJson Vec(const Vector3& v, const std::string& field) {
    return TrackJson::array({Float(v.x, field), Float(v.y, field), Float(v.z, field)});
  }
  // Stored as x, y, z, w with the scalar last, the order in which Reader::Quat takes the elements.
  TrackJson Quat(const Quaternion& q, const std::string& field) {
    return TrackJson::array({Float(q.x, field), Float(q.y, field), Float(q.z, field), Float(q.w, field)});
  }
  bool ok() const { return ok_; }

 private:
  std::string source_;
  bool ok_ = true;
};

// These names are the file's vocabulary: FromText compares against the same spellings, so a new
// mode needs a line in both places.
const char* ModeName(WaypointAutoGenerationMode mode) {
  switch (mode) {
    case WaypointAutoGenerationMode::DIRECT: return "DIRECT";
    case WaypointAutoGenerationMode::REVERSE: return "REVERSE";
    case WaypointAutoGenerationMode::NONE: break;
  }
  // Reached by NONE and by a value outside the enum, so a name that can be read back is written in
  // either case.
  return "NONE";
}

// Whatever is not ChaseThisObject is written as FollowWaypoints. FromText matches both spellings
// exactly.
const char* TypeName(WaypointsContainerType type) {
  return type == WaypointsContainerType::ChaseThisObject ? "ChaseThisObject" : "FollowWaypoints";
}

// ---- Reading ----

constexpr float kMaxCoordinate = 1e6f;
// Length below which a direction or a quaternion counts as zero. Axis compares it with a length,
// Quat compares its square with a squared length.
constexpr float kShortestAxis = 1e-6f;

// Reads typed fields and reports each problem with the path of the field it concerns.
class Reader {
 public:
  // One Reader serves one document: ok_ never returns to true, so a reused Reader would refuse a
  // good document after a bad one.
  explicit Reader(std::string_view source) : source_(source) {}

  bool ok() const { return ok_; }

  // Records the problem without stopping the read. It returns void, which lets the void readers
  // leave with "return Fail(...)" in one statement.
  void Fail(const std::string& field, const std::string& problem) {
    Log::Error("{}: {}: {}", source_, field, problem);
    ok_ = false;
    ++failures_;
  }

  // Finds a required field: absence is a failure, there are no optional members. The pointer
  // refers into the parsed document and is valid while that document lives unchanged. A JSON null
  // counts as present here and is then refused by the caller's type check.
  const TrackJson* Member(const TrackJson& object, const std::string& where, const char* key) {
    auto it = object.find(key);
    if (it == object.end()) {
      Fail(Join(where, key), "missing");
      return nullptr;
    }
    return &*it;
  }

  // On any failure out keeps the value it came with, which is the default of the fresh model that
  // FromText fills.
  void Float(const TrackJson& object, const std::string& where, const char* key, float& out) {
    if (const TrackJson* v = Member(object, where, key)) FloatValue(*v, Join(where, key), out);
  }
  void Int(const TrackJson& object, const std::string& where, const char* key, int& out) {
    const TrackJson* v = Member(object, where, key);
    if (v == nullptr) return;
    // The test is on how the number was written: 3 passes, while 3.0 is parsed as a float and
    // refused.
    if (!v->is_number_integer()) return Fail(Join(where, key), "expected a whole number");
    std::int64_t value = v->get<std::int64_t>();
    if (value < INT32_MIN || value > INT32_MAX) return Fail(Join(where, key), "out of range");
    out = static_cast<int>(value);
  }
  void Bool(const TrackJson& object, const std::string& where, const char* key, bool& out) {
    const TrackJson* v = Member(object, where, key);
    if (v == nullptr) return;
    // The numbers 0 and 1 are not taken as booleans.
    if (!v->is_boolean()) return Fail(Join(where, key), "expected true or false");
    out = v->get<bool>();
  }
  void String(const TrackJson& object, const std::string& where, const char* key, std::string& out) {
    const TrackJson* v = Member(object, where, key);
    if (v == nullptr) return;
    // An empty text is accepted; numbers are not converted to text.
    if (!v->is_string()) return Fail(Join(where, key), "expected a text");
    out = v->get<std::string>();
  }
  // Reads a list of exactly N numbers. A wrong length leaves out untouched, but a bad element
  // leaves only its own slot at the old value while the others are still read. With N = 3, [1,
  // "a", 3] reports key[1] and changes slots 0 and 2.
  template <size_t N>
  void Floats(const TrackJson& object, const std::string& where, const char* key, std::array<float, N>& out) {
    const TrackJson* v = Member(object, where, key);
    if (v == nullptr) return;
    std::string field = Join(where, key);
    if (!v->is_array() || v->size() != N) return Fail(field, "expected " + std::to_string(N) + " numbers");
    for (size_t i = 0; i < N; ++i) FloatValue((*v)[i], field + "[" + std::to_string(i) + "]", out[i]);
  }
  // A point or a size: beyond a million metres it is no place on any track, and the sums made with
  // it would lose every centimetre.
  // True when the field was read.
  bool Vec(const TrackJson& object, const std::string& where, const char* key, Vector3& out) {
    // The count is compared rather than ok_, because ok_ may already be false from an earlier
    // field and would make every later vector look unread.
    const int failuresBefore = failures_;
    std::array<float, 3> f{out.x, out.y, out.z};
    Floats(object, where, key, f);
    if (failures_ != failuresBefore) return false;
    for (float c : f) {
      // The limit itself is allowed: 1000000 passes and 1000001 is refused. The first component
      // over it ends the check, so a vector gives one such message at most.
      if (std::fabs(c) > kMaxCoordinate) {
        Fail(Join(where, key), "a coordinate beyond 1e6 m");
        return false;
      }
    }
    // Assigned only when all three components are good, so out never holds a half-read vector.
    out = Vector3(f[0], f[1], f[2]);
    return true;
  }
  // A direction: it must have a length to point anywhere.
  void Axis(const TrackJson& object, const std::string& where, const char* key, Vector3& out) {
    // Read into a copy, so that a vector which passes Vec but has no length does not reach out.
    Vector3 read = out;
    if (!Vec(object, where, key, read)) return;
    // The axis is tested, not normalised: [0, 0, 2] is kept with length 2, and [0, 0, 0] is
    // refused.
    if (read.magnitude() < kShortestAxis) return Fail(Join(where, key), "a zero-length axis");
    out = read;
  }
  // Does not look at whether Floats succeeded. A failed component simply keeps its old value, and
  // the failure recorded in the Reader makes FromText drop the result. The coordinate limit of Vec
  // does not apply here.
  void Vec2(const TrackJson& object, const std::string& where, const char* key, Vector2& out) {
    std::array<float, 2> f{out.x, out.y};
    Floats(object, where, key, f);
    out = Vector2(f[0], f[1]);
  }
  void Quat(const TrackJson& object, const std::string& where, const char* key, Quaternion& out) {
    // Starting from the incoming rotation means that a missing field leaves f as it was, and the
    // length test below then judges those old values.
    std::array<float, 4> f{out.x, out.y, out.z, out.w};
    Floats(object, where, key, f);
    // Squared length against squared limit, about 1e-12, which spares the square root. [0, 0, 0,
    // 1] gives 1 and passes; [0, 0, 0, 2] gives 4 and is also kept as stored, without normalising.
    if (f[0] * f[0] + f[1] * f[1] + f[2] * f[2] + f[3] * f[3] < kShortestAxis * kShortestAxis) {
      return Fail(Join(where, key), "a zero quaternion is no rotation");
    }
    out = Quaternion(f[0], f[1], f[2], f[3]);
  }
  // Elements are r, g, b, a, as ToText writes them. They must be finite numbers but are not
  // clamped to a range.
  void Colour(const TrackJson& object, const std::string& where, const char* key, Color& out) {
    std::array<float, 4> f{out.r, out.g, out.b, out.a};
    Floats(object, where, key, f);
    out = Color(f[0], f[1], f[2], f[3]);
  }
  // An array member, with each element handed to read(element, its field path).
  void Array(const TrackJson& object, const std::string& where, const char* key,
             const std::function<void(const TrackJson&, const std::string&)>& read) {
    // The callback runs in list order and does not run at all for a missing member or one that is
    // no list. An empty list is accepted here, so a caller that needs elements has to count them
    // itself.
    const TrackJson* v = Member(object, where, key);
    if (v == nullptr) return;
    std::string field = Join(where, key);
    if (!v->is_array()) return Fail(field, "expected a list");
    for (size_t i = 0; i < v->size(); ++i) {
      // The index goes into the path, and nested calls extend it, as in
      // interfaces[2]._raceLineNodes[0].
      std::string element = field + "[" + std::to_string(i) + "]";
      // Callbacks may rely on receiving an object. A wrong element is reported and skipped, and
      // the ones after it are still read.
      if (!(*v)[i].is_object()) {
        Fail(element, "expected an object");
        continue;
      }
      read((*v)[i], element);
    }
  }
  // Null means that the problem, missing or of the wrong kind, is already logged; callers just
  // skip the block.
  const TrackJson* Object(const TrackJson& object, const std::string& where, const char* key) {
    const TrackJson* v = Member(object, where, key);
    if (v != nullptr && !v->is_object()) {
      Fail(Join(where, key), "expected an object");
      return nullptr;
    }
    return v;
  }

  // An empty where stands for the top of the document: "" and "version" give "version", while
  // "interfaces[2]" and "_width" give "interfaces[2]._width".
  static std::string Join(const std::string& where, const char* key) {
    return where.empty() ? std::string(key) : where + "." + key;
  }

 private:
  // Whole numbers are welcome too, so 30 reads as 30.0f. out changes only after both checks.
  void FloatValue(const TrackJson& v, const std::string& field, float& out) {
    if (!v.is_number()) return Fail(field, "expected a number");
    float value = v.get<float>();
    if (!Mathf::IsFinite(value)) return Fail(field, "not a finite number");
    out = value;
  }

  std::string source_;
  bool ok_ = true;
  // Grows with each Fail, so a reader made of several steps can tell its own failures from earlier
  // ones.
  int failures_ = 0;
};

}  // namespace

// Builds the outer level of the document by hand and leaves the inner values to dump(), which
// gives one line for the settings, one per brake zone and one per interface. A value that cannot
// be stored does not interrupt the work; the finished text is thrown away at the end.
std::optional<std::string> TrackModelFile::ToText(const RaceTrackManager& m, const TrackModelFeatures& features,
                                                  std::string_view sourceName) {
  Writer w(sourceName);
  // The keys keep this order in the text because TrackJson uses an ordered map, so saving the same
  // model gives the same line. FromText requires each of these keys, so adding one here and there
  // makes files written before it fail as "missing".
  TrackJson settings = {
      {"_minTrackPrediction", w.Float(m._minTrackPrediction, "settings._minTrackPrediction")},
      {"_maxTrackPrediction", w.Float(m._maxTrackPrediction, "settings._maxTrackPrediction")},
      {"_prediction_SpeedRatio", w.Float(m._prediction_SpeedRatio, "settings._prediction_SpeedRatio")},
      {"_trackSlipModifier", w.Float(m._trackSlipModifier, "settings._trackSlipModifier")},
      {"_performanceSpeedThreshold",
       TrackJson::array({w.Float(m._performanceSpeedThreshold.x, "settings._performanceSpeedThreshold"),
                         w.Float(m._performanceSpeedThreshold.y, "settings._performanceSpeedThreshold")})},
      {"_autopop_MinSpeed", w.Float(m._autopop_MinSpeed, "settings._autopop_MinSpeed")},
      {"_autopop_MaxSpeed", w.Float(m._autopop_MaxSpeed, "settings._autopop_MaxSpeed")},
      {"_autopop_CorneringBias", w.Float(m._autopop_CorneringBias, "settings._autopop_CorneringBias")},
      {"_autopop_MatchLaneSpeeds", m._autopop_MatchLaneSpeeds},
      {"_autopop_MaximumInfluences", m._autopop_MaximumInfluences},
      {"VisualOptions", TrackJson::array({m.VisualOptions[0], m.VisualOptions[1], m.VisualOptions[2], m.VisualOptions[3]})},
      {"_visualFlags", m._visualFlags},
      {"_wallColor", TrackJson::array({w.Float(m._wallColor.r, "settings._wallColor"), w.Float(m._wallColor.g, "settings._wallColor"),
                                       w.Float(m._wallColor.b, "settings._wallColor"), w.Float(m._wallColor.a, "settings._wallColor")})},
      {"_interfaceSpacing", w.Float(m._interfaceSpacing, "settings._interfaceSpacing")},
      {"_currentInterface", m._currentInterface},
      {"_castLayer", m._castLayer},
      {"_showRuntimeSettings", m._showRuntimeSettings},
      {"_showInterfaceCreationSettings", m._showInterfaceCreationSettings},
      {"_showInterfaceEditor", m._showInterfaceEditor},
      {"_showDisplaySettings", m._showDisplaySettings},
      {"_showRaceLineNodesEditor", m._showRaceLineNodesEditor},
      {"_showAutoPopulationSettings", m._showAutoPopulationSettings},
      {"_showRaceSetupSettings", m._showRaceSetupSettings},
      {"_showEnvironmentSettings", m._showEnvironmentSettings},
      {"_showTrackSurfaceModifiers", m._showTrackSurfaceModifiers},
      {"_showMyTools", m._showMyTools},
      {"firstInterfaceToChange", m.firstInterfaceToChange},
      {"lastInterfaceToChange", m.lastInterfaceToChange},
      {"multiplyFactor", w.Float(m.multiplyFactor, "settings.multiplyFactor")},
  };
  // The enums go out as names, so the file does not depend on their numeric values.
  TrackJson waypoints = {{"type", TypeName(features.waypoints.type)},
                         {"mode", ModeName(features.waypoints.mode)},
                         {"preferredNodeIndex", features.waypoints.preferredNodeIndex}};

  std::string text = "{\n";
  text += "  \"format\": " + TrackJson(std::string(Format)).dump() + ",\n";
  text += "  \"version\": " + std::to_string(Version) + ",\n";
  // Passing the text through a JSON value adds the quotes and escapes characters such as quotes
  // and backslashes.
  text += "  \"minimap\": " + TrackJson(m.minimap).dump() + ",\n";
  text += "  \"settings\": " + settings.dump() + ",\n";
  text += "  \"waypoints\": " + waypoints.dump() + ",\n";
  text += "  \"brakeZones\": [";
  for (size_t i = 0; i < features.brakeZones.size(); ++i) {
    const TrackBrakeZone& z = features.brakeZones[i];
    // The same path form that the Reader builds, so a field is named alike when writing and when
    // reading.
    std::string field = "brakeZones[" + std::to_string(i) + "]";
    TrackJson zone = {{"position", w.Vec(z.position, field + ".position")},
                      {"rotation", w.Quat(z.rotation, field + ".rotation")},
                      {"size", w.Vec(z.size, field + ".size")},
                      {"targetSpeed", w.Float(z.targetSpeed, field + ".targetSpeed")}};
    // The separator goes before each record, the comma from the second on, so none is left
    // trailing. Two zones give "[", a line with the first zone and a comma, a line with the
    // second, then the closing bracket.
    text += (i == 0 ? "\n    " : ",\n    ") + zone.dump();
  }
  // With no zones the bracket closes on the same line, giving "[],".
  text += features.brakeZones.empty() ? "],\n" : "\n  ],\n";
  text += "  \"interfaces\": [";
  const int n = m.GetInterfaceCount();
  for (int i = 0; i < n; ++i) {
    const RaceTrackManager_TrackInterface& it = *m.GetInterface(i);
    std::string field = "interfaces[" + std::to_string(i) + "]";
    TrackJson nodes = TrackJson::array();
    // Writes just the lanes in use, as counted by raceLineNodeCount(); the count itself is not
    // stored, since FromText gets it back from the length of the list.
    for (int k = 0; k < it.raceLineNodeCount(); ++k) {
      const RaceTrackManager_RaceLineNode& node = *it.GetRaceLineNode(k);
      std::string nodeField = field + "._raceLineNodes[" + std::to_string(k) + "]";
      nodes.push_back({{"_t", w.Float(node.tValue(), nodeField + "._t")},
                       {"_position", w.Vec(node.position(), nodeField + "._position")},
                       {"_speed", w.Float(node.speed(), nodeField + "._speed")},
                       {"_reverse", node.reverse()}});
    }
    // Derived values such as the axes, wall nodes and radius are written as they stand, and
    // FromText puts them back without working them out from the position and rotation.
    TrackJson record = {{"_position", w.Vec(it.position(), field + "._position")},
                        {"_rotation", w.Quat(it.rotation(), field + "._rotation")},
                        {"_look", w.Vec(it.look(), field + "._look")},
                        {"_right", w.Vec(it.right(), field + "._right")},
                        {"_up", w.Vec(it.up(), field + "._up")},
                        {"_leftWallNode", w.Vec(it.leftWallNode(), field + "._leftWallNode")},
                        {"_rightWallNode", w.Vec(it.rightWallNode(), field + "._rightWallNode")},
                        {"_width", w.Float(it.width(), field + "._width")},
                        {"_radius", w.Float(it.radius(), field + "._radius")},
                        {"_locked", it.isLocked()},
                        {"_noLaneChange", it.noLaneChange()},
                        {"_trackDistance", w.Float(it.GetTrackDistance(), field + "._trackDistance")},
                        {"_raceLineNodes", nodes}};
    text += (i == 0 ? "\n    " : ",\n    ") + record.dump();
  }
  // The last member of the document, so it closes the root object as well and takes no comma.
  text += n == 0 ? "]\n}\n" : "\n  ]\n}\n";
  // The JSON library writes a non-finite float as null, which the Reader would refuse, so such a
  // text must not leave this method.
  if (!w.ok()) return std::nullopt;
  return text;
}

bool TrackModelFile::FromText(std::string_view text, std::string_view sourceName, RaceTrackManager& manager,
                              TrackModelFeatures& features) {
  // Looks at the raw text before a document is built from it; a problem found here ends the load.
  if (std::optional<std::string> problem = engine::JsonNestingProblem(text)) {
    Log::Error("{}: (document): {}", sourceName, *problem);
    return false;
  }
  // The last argument turns exceptions off: a syntax error yields a discarded value, caught by the
  // next test.
  TrackJson doc = TrackJson::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Log::Error("{}: (document): not a JSON object", sourceName);
    return false;
  }
  Reader r(sourceName);
  std::string format;
  int version = 0;
  r.String(doc, "", "format", format);
  r.Int(doc, "", "version", version);
  // Judged only if both header fields were read, otherwise a missing format would be reported
  // twice. A wrong format also keeps the version check below from adding its own message.
  if (r.ok() && format != Format) r.Fail("format", "expected \"" + std::string(Format) + "\", found \"" + format + "\"");
  if (r.ok() && version != Version) r.Fail("version", "version " + std::to_string(version) + " is not known");
  // Stops here because a document of another format or version would otherwise produce a long list
  // of missing fields.
  if (!r.ok()) return false;

  // Everything is read into a fresh model first; the target changes only when all of it is sound.
  RaceTrackManager m;
  TrackModelFeatures f;
  r.String(doc, "", "minimap", m.minimap);
  // If the whole block is missing there is one message for it, not one for each setting.
  if (const TrackJson* s = r.Object(doc, "", "settings")) {
    const std::string at = "settings";
    r.Float(*s, at, "_minTrackPrediction", m._minTrackPrediction);
    r.Float(*s, at, "_maxTrackPrediction", m._maxTrackPrediction);
    r.Float(*s, at, "_prediction_SpeedRatio", m._prediction_SpeedRatio);
    r.Float(*s, at, "_trackSlipModifier", m._trackSlipModifier);
    r.Vec2(*s, at, "_performanceSpeedThreshold", m._performanceSpeedThreshold);
    r.Float(*s, at, "_autopop_MinSpeed", m._autopop_MinSpeed);
    r.Float(*s, at, "_autopop_MaxSpeed", m._autopop_MaxSpeed);
    r.Float(*s, at, "_autopop_CorneringBias", m._autopop_CorneringBias);
    r.Bool(*s, at, "_autopop_MatchLaneSpeeds", m._autopop_MatchLaneSpeeds);
    r.Bool(*s, at, "_autopop_MaximumInfluences", m._autopop_MaximumInfluences);
    // Read by hand because the Reader has no method for a list of texts. Each wrong entry is
    // reported with its own index.
    if (const TrackJson* options = r.Member(*s, at, "VisualOptions")) {
      if (!options->is_array() || options->size() != 4) {
        r.Fail("settings.VisualOptions", "expected 4 texts");
      } else {
        for (int i = 0; i < 4; ++i) {
          if (!(*options)[i].is_string()) {
            r.Fail("settings.VisualOptions[" + std::to_string(i) + "]", "expected a text");
          } else {
            m.VisualOptions[i] = (*options)[i].get<std::string>();
          }
        }
      }
    }
    r.Int(*s, at, "_visualFlags", m._visualFlags);
    r.Colour(*s, at, "_wallColor", m._wallColor);
    r.Float(*s, at, "_interfaceSpacing", m._interfaceSpacing);
    r.Int(*s, at, "_currentInterface", m._currentInterface);
    r.Int(*s, at, "_castLayer", m._castLayer);
    r.Bool(*s, at, "_showRuntimeSettings", m._showRuntimeSettings);
    r.Bool(*s, at, "_showInterfaceCreationSettings", m._showInterfaceCreationSettings);
    r.Bool(*s, at, "_showInterfaceEditor", m._showInterfaceEditor);
    r.Bool(*s, at, "_showDisplaySettings", m._showDisplaySettings);
    r.Bool(*s, at, "_showRaceLineNodesEditor", m._showRaceLineNodesEditor);
    r.Bool(*s, at, "_showAutoPopulationSettings", m._showAutoPopulationSettings);
    r.Bool(*s, at, "_showRaceSetupSettings", m._showRaceSetupSettings);
    r.Bool(*s, at, "_showEnvironmentSettings", m._showEnvironmentSettings);
    r.Bool(*s, at, "_showTrackSurfaceModifiers", m._showTrackSurfaceModifiers);
    r.Bool(*s, at, "_showMyTools", m._showMyTools);
    r.Int(*s, at, "firstInterfaceToChange", m.firstInterfaceToChange);
    r.Int(*s, at, "lastInterfaceToChange", m.lastInterfaceToChange);
    r.Float(*s, at, "multiplyFactor", m.multiplyFactor);
  }
  if (const TrackJson* w = r.Object(doc, "", "waypoints")) {
    // Both stay empty when String has already reported the field, and the empty() tests below then
    // avoid a second message about it.
    std::string type, mode;
    r.String(*w, "waypoints", "type", type);
    r.String(*w, "waypoints", "mode", mode);
    r.Int(*w, "waypoints", "preferredNodeIndex", f.waypoints.preferredNodeIndex);
    if (type == "FollowWaypoints") f.waypoints.type = WaypointsContainerType::FollowWaypoints;
    else if (type == "ChaseThisObject") f.waypoints.type = WaypointsContainerType::ChaseThisObject;
    else if (!type.empty()) r.Fail("waypoints.type", "\"" + type + "\" is not FollowWaypoints or ChaseThisObject");
    if (mode == "NONE") f.waypoints.mode = WaypointAutoGenerationMode::NONE;
    else if (mode == "DIRECT") f.waypoints.mode = WaypointAutoGenerationMode::DIRECT;
    else if (mode == "REVERSE") f.waypoints.mode = WaypointAutoGenerationMode::REVERSE;
    else if (!mode.empty()) r.Fail("waypoints.mode", "\"" + mode + "\" is not NONE, DIRECT or REVERSE");
  }
  r.Array(doc, "", "brakeZones", [&](const TrackJson& z, const std::string& at) {
    TrackBrakeZone zone;
    r.Vec(z, at, "position", zone.position);
    r.Quat(z, at, "rotation", zone.rotation);
    r.Vec(z, at, "size", zone.size);
    r.Float(z, at, "targetSpeed", zone.targetSpeed);
    // Pushed even if a field failed, so that reading goes on to the next zone; f is dropped as a
    // whole in that case.
    f.brakeZones.push_back(zone);
  });
  r.Array(doc, "", "interfaces", [&](const TrackJson& record, const std::string& at) {
    // The fields are set directly, not through setters such as SetPosition, so the stored values
    // stay exactly as the file gives them.
    RaceTrackManager_TrackInterface it;
    r.Vec(record, at, "_position", it._position);
    r.Quat(record, at, "_rotation", it._rotation);
    r.Axis(record, at, "_look", it._look);
    r.Axis(record, at, "_right", it._right);
    r.Axis(record, at, "_up", it._up);
    r.Vec(record, at, "_leftWallNode", it._leftWallNode);
    r.Vec(record, at, "_rightWallNode", it._rightWallNode);
    r.Float(record, at, "_width", it._width);
    r.Float(record, at, "_radius", it._radius);
    r.Bool(record, at, "_locked", it._locked);
    r.Bool(record, at, "_noLaneChange", it._noLaneChange);
    r.Float(record, at, "_trackDistance", it._trackDistance);
    int count = 0;
    r.Array(record, at, "_raceLineNodes", [&](const TrackJson& n, const std::string& nodeAt) {
      // Counts every lane object, including those beyond the limit, so the message below can give
      // the real number. The return on the next line keeps the extra ones from being written past
      // the lanes an interface can hold.
      ++count;
      if (count > RaceTrackManager_TrackInterface::MaxRaceLineNodes) return;
      RaceTrackManager_RaceLineNode node;
      // The node is filled through its setters, so the values are read into locals first; t and
      // speed start from the node's own defaults.
      float t = node.tValue(), speed = node.speed();
      Vector3 position;
      bool reverse = false;
      r.Float(n, nodeAt, "_t", t);
      r.Vec(n, nodeAt, "_position", position);
      r.Float(n, nodeAt, "_speed", speed);
      r.Bool(n, nodeAt, "_reverse", reverse);
      node.tValue(t);
      node.position(position);
      node.speed(speed);
      node.reverse(reverse);
      it._raceLineNodes[it._raceLineNodeCount++] = node;
    });
    // A missing list was already reported by Array, hence the contains() test. An empty list
    // leaves count at 0 and is refused here.
    if (record.contains("_raceLineNodes") && (count < 1 || count > RaceTrackManager_TrackInterface::MaxRaceLineNodes)) {
      r.Fail(at + "._raceLineNodes", "an interface holds 1 to 5 lanes, found " + std::to_string(count));
    }
    m._trackInterfaces.push_back(it);
  });
  // The whole document has been gone through by now, so the log holds the problems of each part,
  // and the caller's manager and features are still untouched.
  if (!r.ok()) return false;

  // The order matters: CopyModel overwrites the manager's lane tables with those of m, which were
  // never rebuilt for the ring just read, so RebuildTables has to come after it.
  CopyModel(m, manager);
  manager.RebuildTables();
  features = std::move(f);
  return true;
}

// A plain list of assignments, used both by FromText and when a track model object is made. A new
// field left out here is read from the file without complaint and then lost on the way to the
// target, which keeps its old value.
void TrackModelFile::CopyModel(const RaceTrackManager& from, RaceTrackManager& to) {
  to.minimap = from.minimap;
  to._minTrackPrediction = from._minTrackPrediction;
  to._maxTrackPrediction = from._maxTrackPrediction;
  to._prediction_SpeedRatio = from._prediction_SpeedRatio;
  to._trackSlipModifier = from._trackSlipModifier;
  to._performanceSpeedThreshold = from._performanceSpeedThreshold;
  to._autopop_MinSpeed = from._autopop_MinSpeed;
  to._autopop_MaxSpeed = from._autopop_MaxSpeed;
  to._autopop_CorneringBias = from._autopop_CorneringBias;
  to._autopop_MatchLaneSpeeds = from._autopop_MatchLaneSpeeds;
  to._autopop_MaximumInfluences = from._autopop_MaximumInfluences;
  to.VisualOptions = from.VisualOptions;
  to._visualFlags = from._visualFlags;
  to._wallColor = from._wallColor;
  to._interfaceSpacing = from._interfaceSpacing;
  to._currentInterface = from._currentInterface;
  to._castLayer = from._castLayer;
  to._showRuntimeSettings = from._showRuntimeSettings;
  to._showInterfaceCreationSettings = from._showInterfaceCreationSettings;
  to._showInterfaceEditor = from._showInterfaceEditor;
  to._showDisplaySettings = from._showDisplaySettings;
  to._showRaceLineNodesEditor = from._showRaceLineNodesEditor;
  to._showAutoPopulationSettings = from._showAutoPopulationSettings;
  to._showRaceSetupSettings = from._showRaceSetupSettings;
  to._showEnvironmentSettings = from._showEnvironmentSettings;
  to._showTrackSurfaceModifiers = from._showTrackSurfaceModifiers;
  to._showMyTools = from._showMyTools;
  to.firstInterfaceToChange = from.firstInterfaceToChange;
  to.lastInterfaceToChange = from.lastInterfaceToChange;
  to.multiplyFactor = from.multiplyFactor;
  to._trackInterfaces = from._trackInterfaces;
  to._laneTables = from._laneTables;  // built or stale with the ring they were made from
}

// The text is complete before the path is touched, so a model that cannot be written leaves an
// existing file as it was.
bool TrackModelFile::Save(const RaceTrackManager& manager, const TrackModelFeatures& features,
                          const std::filesystem::path& path) {
  std::optional<std::string> text = ToText(manager, features, path.string());
  if (!text) return false;
  return Files::WriteAllText(path, *text);
}

// Logs just the unreadable file itself, with "(file)" in the place of a field; problems in the
// content are logged by FromText. In both cases a false answer means manager and features are
// unchanged.
bool TrackModelFile::Load(const std::filesystem::path& path, RaceTrackManager& manager, TrackModelFeatures& features) {
  std::optional<std::string> text = Files::ReadAllText(path);
  if (!text) {
    Log::Error("{}: (file): cannot be read", path.string());
    return false;
  }
  return FromText(*text, path.string(), manager, features);
}

}  // namespace game
