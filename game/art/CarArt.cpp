/*
 * Builds a car model from a JSON description. BuildCar first reads and range-checks the numbers
 * into a Shape, then makes body, cabin, trim, lights, spoiler and wheels as separate named parts,
 * each pointing at a material by its index. The car is centred on x and z, with the nose towards
 * positive z and the ground at y = 0. Wheel size and spacing are constants rather than part of the
 * description, so they do not follow a car's length or width. A bad description gives no model,
 * only a reason in the error.
 */
#include "game/art/CarArt.h"

#include "engine/render/MeshBuilder.h"

#include <cmath>
#include <memory>
#include <vector>

namespace game::art {
using namespace engine;

namespace {
constexpr float kPi = 3.14159265358979f;

// The values are not all of one kind: bonnet is a fraction of the length and taper a fraction of
// the half width, while cabin, rake and rearRake are distances along z, and belt and roof are
// heights above the ground.
struct Shape {
  float length, width, belt, roof, bonnet, cabin, rake, rearRake, noseDrop, tailDrop, taper;
  std::string spoiler;
  Color trim, rim;
  int spokes;
};

// Both ends of the range are allowed. On a range failure the value has already been stored in out,
// so out counts only when this returns true.
bool Read(const nlohmann::json& d, const char* key, float low, float high, float& out, std::string& error) {
  if (!d.contains(key) || !d[key].is_number()) return error = std::string("no number \"") + key + "\"", false;
  out = d[key].get<float>();
  if (out < low || out > high) return error = std::string("\"") + key + "\" is outside its range", false;
  return true;
}

// All three entries are checked before the first is converted, because converting a string would
// throw. Alpha is fixed at 1.
bool ReadColor(const nlohmann::json& d, const char* key, Color& out, std::string& error) {
  if (!d.contains(key) || !d[key].is_array() || d[key].size() != 3)
    return error = std::string("no colour \"") + key + "\" of three numbers", false;
  for (const auto& v : d[key])
    if (!v.is_number()) return error = std::string("no colour \"") + key + "\" of three numbers", false;
  out = Color{d[key][0].get<float>(), d[key][1].get<float>(), d[key][2].get<float>(), 1.0f};
  return true;
}

// The body's cross-section at one station: corners turning one way, rounded at the shoulders, and
// drawn in below the wings so the wheels show under them.
std::vector<Vector3> BodyRing(float z, float halfWidth, float bottom, float top) {
  // The shoulder takes at most 30% of the height, so it stays above the wing line at 42%. A ring
  // 0.3 high gets 0.09; from about 0.34 upwards the limit of 0.1 applies.
  const float r = std::min(0.1f, (top - bottom) * 0.3f);
  const float wing = bottom + (top - bottom) * 0.42f;
  const float sill = halfWidth * 0.84f;
  // Ten corners, running from the sill at positive x over the top to the other sill. Every ring
  // keeps this count and order so that corners match from one station to the next.
  return {{sill, bottom, z},      {sill, wing - 0.06f, z},   {halfWidth, wing, z},     {halfWidth, top - r, z},
          {halfWidth - r, top, z}, {-halfWidth + r, top, z}, {-halfWidth, top - r, z}, {-halfWidth, wing, z},
          {-sill, wing - 0.06f, z}, {-sill, bottom, z}};
}

// A flat half ring of seven quads around the axle's height, standing just outside the tyre. Angle
// 0 points to the nose, a quarter turn to the top and a half turn to the tail.
void AddArch(MeshBuilder& mesh, float x, float z, float side) {
  constexpr int kSteps = 7;
  const float inner = kWheelRadius + 0.04f, outer = kWheelRadius + 0.13f;
  for (int i = 0; i < kSteps; ++i) {
    const float a0 = kPi * i / kSteps, a1 = kPi * (i + 1) / kSteps;
    auto at = [&](float a, float r) { return Vector3{x, kWheelRadius + std::sin(a) * r, z + std::cos(a) * r}; };
    mesh.AddQuad(at(a0, inner), at(a1, inner), at(a1, outer), at(a0, outer), Vector3{side, 0, 0});
  }
}

// Even indices sit at negative x and odd ones at positive x; 0 and 1 are the front pair. Index 1
// is therefore front, positive x, and kWheelNames has to be in the same order.
void AddWheel(Model& model, const Shape& s, int index, int tyreMaterial, int rimMaterial) {
  const float x = (index % 2 == 0 ? -1.0f : 1.0f) * kTrackWidth * 0.5f;
  const float z = (index < 2 ? 1.0f : -1.0f) * kWheelbase * 0.5f;
  const float outward = x > 0 ? 1.0f : -1.0f;
  MeshBuilder tyre, rim;
  tyre.AddCylinderX({0, 0, 0}, kWheelRadius, 0.22f, 16);
  // Slightly wider than the tyre and shifted outward, so the rim's face stands out on the outer
  // side while its inner face stays within the tyre.
  rim.AddCylinderX({outward * 0.012f, 0, 0}, kWheelRadius * 0.66f, 0.225f, 12);
  // Spokes (or a hubcap's lugs) on the outer face, so the turning shows.
  const int marks = s.spokes > 0 ? s.spokes : 3;
  const float length = s.spokes > 0 ? kWheelRadius * 0.56f : kWheelRadius * 0.16f;
  // The distance from the axle to a mark's middle. A spoke runs from the centre out to 0.56 of the
  // wheel radius, inside the rim's 0.66; a lug covers 0.28 to 0.44.
  const float from = s.spokes > 0 ? length * 0.5f : kWheelRadius * 0.36f;
  for (int i = 0; i < marks; ++i) {
    const Quaternion turn = Quaternion::AngleAxis(360.0f * i / marks, Vector3::right);
    const Vector3 centre = turn * Vector3{outward * 0.125f, from, 0};
    // The marks go into the tyre's mesh to take its dark material, which shows up against the rim.
    tyre.AddBox(centre, {0.02f, length, s.spokes > 0 ? 0.05f : 0.045f}, turn);
  }
  const std::string name = kWheelNames[index];
  // The meshes are built around the axle and moved into place only here, so a wheel can be turned
  // about its own centre. At this height the tyre just touches the ground.
  const Placement at{{x, kWheelRadius, z}};
  model.parts.push_back({"Tyre_" + name, tyreMaterial, std::make_shared<const Mesh>(tyre.Build()), {at}});
  model.parts.push_back({"Rim_" + name, rimMaterial, std::make_shared<const Mesh>(rim.Build()), {at}});
  model.parts.back().castsShadow = false;  // inside its tyre's outline
}
}  // namespace

std::optional<Model> BuildCar(const nlohmann::json& d, std::string& error) {
  Shape s;
  if (!d.is_object()) return error = "not an object", std::nullopt;
  if (!Read(d, "length", 3.0f, 5.5f, s.length, error) || !Read(d, "width", 1.4f, 2.1f, s.width, error) ||
      !Read(d, "belt", 0.5f, 1.1f, s.belt, error) || !Read(d, "roof", 0.9f, 1.8f, s.roof, error) ||
      !Read(d, "bonnet", 0.1f, 0.5f, s.bonnet, error) || !Read(d, "cabin", 0.3f, 2.0f, s.cabin, error) ||
      !Read(d, "rake", 0.1f, 1.2f, s.rake, error) || !Read(d, "rearRake", 0.0f, 1.2f, s.rearRake, error) ||
      !Read(d, "noseDrop", 0.0f, 0.3f, s.noseDrop, error) || !Read(d, "tailDrop", 0.0f, 0.3f, s.tailDrop, error) ||
      !Read(d, "taper", 0.5f, 1.0f, s.taper, error) || !ReadColor(d, "trim", s.trim, error) ||
      !ReadColor(d, "rim", s.rim, error))
    return std::nullopt;
  // The separate ranges allow a belt of 1.1 with a roof of 0.9, so the two are also compared: a
  // belt of 0.9 needs a roof above 1.05.
  if (s.roof <= s.belt + 0.15f) return error = "the roof is not above the belt line", std::nullopt;
  s.spoiler = d.value("spoiler", std::string("none"));
  s.spokes = d.value("spokes", 0);
  if (s.spokes < 0 || s.spokes > 12) return error = "\"spokes\" is outside its range", std::nullopt;

  Model model;
  model.materials = {{"Paint", Color::white, 0.0f, 0.8f, ""},
                     {"Trim", s.trim, 0.0f, 0.5f, ""},
                     {"Glass", Color{0.05f, 0.07f, 0.09f, 1}, 0.0f, 0.95f, ""},
                     {"Tyre", Color{0.06f, 0.06f, 0.065f, 1}, 0.0f, 0.0f, ""},
                     {"Rim", s.rim, 0.0f, 0.6f, ""},
                     {"Grille", Color{0.03f, 0.03f, 0.035f, 1}, 0.0f, 0.1f, ""},
                     {"HeadLight", Color{1.0f, 0.97f, 0.86f, 1}, 0.9f, 0.0f, ""},
                     {"BrakeLight", Color{0.55f, 0.04f, 0.03f, 1}, 0.3f, 0.0f, ""}};
  // These are positions in the materials list above; a new material must go into the same place in
  // both.
  enum { kPaint, kTrim, kGlass, kTyre, kRim, kGrille, kHead, kBrake };
  // Parts inside the outline the body, glass, tyres and spoiler throw from the sun add nothing to the
  // car's shadow: they cast none (each caster is a draw of the shadow pass).
  auto add = [&model](const char* name, int material, const MeshBuilder& mesh, bool castsShadow = true) {
    // A mesh without content makes no part, which is how a car with no spoiler ends up without a
    // "Spoiler" part.
    if (mesh.empty()) return;
    model.parts.push_back({name, material, std::make_shared<const Mesh>(mesh.Build()), {Placement{}}});
    model.parts.back().castsShadow = castsShadow;
  };

  const float half = s.length * 0.5f, hw = s.width * 0.5f;
  const float clearance = 0.2f;
  // With length 4 and bonnet 0.25 this is 2 - 1 = 1, one unit ahead of the car's centre.
  const float windscreen = half - s.bonnet * s.length;  // where the glass starts at the front
  // The body from tail to nose: lower and narrower at its ends, the bonnet sloping to the nose.
  MeshBuilder body;
  std::vector<std::vector<Vector3>> rings;
  constexpr int kStations = 12;
  // Both ends are included, so twelve steps give thirteen rings.
  for (int i = 0; i <= kStations; ++i) {
    const float t = static_cast<float>(i) / kStations;  // 0 tail .. 1 nose
    const float z = -half + t * s.length;
    // Rises from 0 to 1 over the last 0.35 before the nose: for length 4 it is 0 up to z = 1.65
    // and 1 at z = 2. The rear value does the same over 0.3.
    const float endFront = std::max(0.0f, (z - (half - 0.35f)) / 0.35f);
    const float endRear = std::max(0.0f, ((-half + 0.3f) - z) / 0.3f);
    float top = s.belt;
    // The drop grows evenly from the windscreen to the full noseDrop at the nose. The divisor is
    // bonnet times length, at least 0.3 within the allowed ranges, so it cannot be zero.
    if (z > windscreen) top -= s.noseDrop * (z - windscreen) / (half - windscreen);
    top -= s.tailDrop * endRear;
    // Squaring makes the narrowing start gently; the nose ends 8% narrower and the tail 5%.
    const float width = hw * (1.0f - 0.08f * endFront * endFront - 0.05f * endRear * endRear);
    const float bottom = clearance + 0.08f * endFront + 0.06f * endRear;
    rings.push_back(BodyRing(z, width, bottom, top));
  }
  body.AddLoft(rings, true);
  add("Body", kPaint, body);

  // The cabin: glass all round under a painted roof.
  const float roofFront = windscreen - s.rake;
  const float roofRear = roofFront - s.cabin;
  // Keeps the rear glass at least 0.25 ahead of the tail. With length 4, a roofRear of -1.1 and a
  // rearRake of 1.0, the result would be -2.1 and becomes -1.75.
  const float glassRear = std::max(roofRear - s.rearRake, -half + 0.25f);
  const float beltHalf = hw * 0.94f, roofHalf = hw * s.taper;
  MeshBuilder glass;
  auto glassRing = [&](float z, float y, float w) {
    // The lower corners lie just under the belt line, so the glass sinks into the body and leaves
    // no gap.
    return std::vector<Vector3>{{beltHalf, s.belt - 0.01f, z}, {w, y, z}, {-w, y, z}, {-beltHalf, s.belt - 0.01f, z}};
  };
  // The rings run from tail to nose like the body's. The first and last are only 0.03 high, so the
  // stretches next to them become the sloping rear window and windscreen.
  glass.AddLoft({glassRing(glassRear, s.belt + 0.02f, beltHalf * 0.9f), glassRing(roofRear, s.roof - 0.02f, roofHalf),
                 glassRing(roofFront, s.roof - 0.02f, roofHalf), glassRing(windscreen, s.belt + 0.02f, beltHalf * 0.9f)},
                true);
  add("Glass", kGlass, glass);
  MeshBuilder roof;
  roof.AddBox({0, s.roof, (roofFront + roofRear) * 0.5f}, {roofHalf * 2.0f + 0.02f, 0.05f, s.cabin + 0.06f});
  // Pillars between the doors' windows.
  const float pillarZ = (roofFront + roofRear) * 0.5f - s.cabin * 0.1f;
  for (float side : {-1.0f, 1.0f}) {
    const Vector3 low{side * beltHalf, s.belt, pillarZ}, high{side * roofHalf, s.roof, pillarZ};
    const Vector3 mid = (low + high) * 0.5f;
    const Vector3 along = high - low;
    // Tilts the box's upright axis onto the line from belt to roof, since the roof is usually
    // narrower than the cabin's foot.
    const Quaternion lean = Quaternion::FromToRotation(Vector3::up, along.normalized());
    roof.AddBox(mid + Vector3{side * 0.01f, 0, 0}, {0.06f, along.magnitude(), 0.08f}, lean);
  }
  add("Roof", kPaint, roof, false);

  // Bumpers, sills and arches in the trim colour.
  MeshBuilder trim;
  trim.AddBox({0, clearance + 0.14f, half + 0.03f}, {s.width * 0.96f, 0.12f, 0.1f});
  trim.AddBox({0, clearance + 0.14f, -half - 0.03f}, {s.width * 0.96f, 0.12f, 0.1f});
  for (float side : {-1.0f, 1.0f}) {
    // The 0.84 repeats the sill factor in BodyRing; change one without the other and the strip
    // floats off the body or sinks into it.
    trim.AddBox({side * (hw * 0.84f + 0.005f), clearance + 0.04f, 0}, {0.02f, 0.08f, s.length * 0.4f});
    // The small offset keeps the flat arches out of the plane of the body's side, where they would
    // flicker.
    for (float z : {kWheelbase * 0.5f, -kWheelbase * 0.5f}) AddArch(trim, side * (hw + 0.012f), z, side);
  }
  add("Trim", kTrim, trim, false);
  MeshBuilder grille;
  // Grille and headlights are placed from the lowered nose, so they follow noseDrop.
  const float noseTop = s.belt - s.noseDrop;
  grille.AddBox({0, (clearance + 0.08f + noseTop) * 0.5f, half + 0.005f}, {s.width * 0.42f, (noseTop - clearance) * 0.45f, 0.03f});
  add("Grille", kGrille, grille, false);

  MeshBuilder head, brake;
  for (float side : {-1.0f, 1.0f}) {
    head.AddBox({side * hw * 0.66f, noseTop - 0.12f, half + 0.01f}, {0.28f, 0.11f, 0.04f});
    brake.AddBox({side * hw * 0.7f, s.belt - s.tailDrop - 0.12f, -half - 0.01f}, {0.32f, 0.1f, 0.04f});
  }
  add("HeadLights", kHead, head, false);
  add("BrakeLights", kBrake, brake, false);

  MeshBuilder spoiler;
  const float tailTop = s.belt - s.tailDrop;
  if (s.spoiler == "wing") {
    // The uprights reach from the tail's top to 0.24 above it, and the plank's middle lies at
    // 0.25, so the two overlap.
    for (float side : {-1.0f, 1.0f}) spoiler.AddBox({side * hw * 0.6f, tailTop + 0.12f, -half + 0.22f}, {0.05f, 0.24f, 0.08f});
    spoiler.AddBox({0, tailTop + 0.25f, -half + 0.2f}, {s.width * 0.92f, 0.035f, 0.3f}, Quaternion::AngleAxis(-8, Vector3::right));
  } else if (s.spoiler == "lip") {
    spoiler.AddBox({0, tailTop + 0.03f, -half + 0.12f}, {s.width * 0.8f, 0.05f, 0.16f}, Quaternion::AngleAxis(-12, Vector3::right));
  } else if (s.spoiler == "roof") {
    spoiler.AddBox({0, s.roof + 0.02f, roofRear - 0.1f}, {roofHalf * 2.0f, 0.04f, 0.22f}, Quaternion::AngleAxis(-10, Vector3::right));
  } else if (s.spoiler != "none") {
    // An unknown word is refused only here; the parts made so far are dropped with the local
    // model.
    return error = "\"spoiler\" is none, lip, wing or roof", std::nullopt;
  }
  add("Spoiler", kTrim, spoiler);

  for (int i = 0; i < 4; ++i) AddWheel(model, s, i, kTyre, kRim);
  return model;
}

}  // namespace game::art
