/*
 * Builds the model of a track's surroundings from its cross-sections: road, paint, barriers, land,
 * start gantry, far ground and scenery. Dresser first copies the sections and works out how
 * sharply each one turns, then Build lays the ground stretch by stretch and adds the single
 * pieces. Most geometry collects in pending meshes that Flush turns into parts, while repeated
 * objects share one mesh and carry a list of placements. Build's order matters, because the guard
 * rail posts are gathered while the barriers are laid and placed with the scenery. The circuit and
 * the coast road differ in land shape, barriers, buildings and planting.
 */
#include "game/art/TrackArt.h"

#include "engine/render/MeshBuilder.h"
#include "game/track/RaceTrackManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <vector>

namespace game::art {
using namespace engine;

namespace {
// Sections are grouped by this number into stretches, and the stretch index ends the names of the
// road, land and scenery parts alike.
constexpr int kStretch = kSectionsPerStretch;
constexpr float kPi = 3.14159265358979f;

// The same inputs give the same value from 0 to 1, so a seed fixes the whole planting. Callers
// vary the second argument to draw independent values for one section.
float Hash(std::uint32_t a, std::uint32_t b, std::uint32_t seed) {
  std::uint32_t h = a * 374761393u + b * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

// One cross-section as the dressing sees it.
struct Section {
  Vector3 left, right, centre, across, look;
  float turn = 0;  // degrees the road turns per metre here (signed: positive to the right)
  std::vector<float> lanes;  // lane positions across, 0 left wall .. 1 right wall
};

// These values are used as indices into model_.materials, so the list in Build must keep exactly
// this order. A material added here needs its entry at the same place there, and a choice in
// LiesFlat.
enum Material {
  kAsphalt, kMarking, kKerb, kConcrete, kRail, kGrass, kRunOff, kRock, kSand, kSea, kStartLine, kSteel, kBanner,
  kSeat, kBark, kLeaves, kPine, kStone, kLamp, kSign, kMaterialCount
};

class Dresser {
 public:
  // Reads the track here and keeps no reference to it; from then on the work uses sections_ alone.
  Dresser(const RaceTrackManager& track, const TrackArtOptions& options) : options_(options) {
    const int n = track.GetInterfaceCount();
    for (int i = 0; i < n; ++i) {
      const auto* f = track.GetInterface(i);
      Section s;
      s.left = f->leftWallNode();
      s.right = f->rightWallNode();
      s.centre = (s.left + s.right) * 0.5f;
      s.across = (s.right - s.left).normalized();
      s.look = f->look();
      for (int l = 0; l < f->raceLineNodeCount(); ++l) s.lanes.push_back(f->GetRaceLineNode(l)->tValue());
      // The lane markings are painted midway between neighbours in this list, so it must run from
      // left to right.
      std::sort(s.lanes.begin(), s.lanes.end());
      sections_.push_back(s);
    }
    // A second pass, because each section needs both neighbours, and these wrap round: section 0
    // looks back at section n - 1.
    for (int i = 0; i < n; ++i) {
      const Section& a = sections_[(i + n - 1) % n];
      const Section& b = sections_[(i + 1) % n];
      // The floor of 0.1 m avoids dividing by zero when the neighbouring centres coincide.
      const float distance = std::max((b.centre - a.centre).magnitude(), 0.1f);
      // The upward part of the cross product is the sine of the change of heading, positive for a
      // right turn. Looks 10 degrees apart over 20 m give a turn of 0.5 degrees per metre.
      const float sine = Vector3::Dot(Vector3::Cross(a.look, b.look), Vector3::up);
      sections_[i].turn = std::asin(std::clamp(sine, -1.0f, 1.0f)) * 180.0f / kPi / distance;
      lowest_ = std::min(lowest_, sections_[i].centre.y);
      low_ = Vector3::Min(low_, sections_[i].centre);
      high_ = Vector3::Max(high_, sections_[i].centre);
      // `distance` spans two gaps between sections, so each gap is counted twice round the loop
      // and half is taken. The sum is roughly the loop's whole turning in degrees; its sign tells
      // InsideSign which side is the inside.
      turning_ += sections_[i].turn * distance * 0.5f;
    }
  }

  Model Build() {
    const std::string t = options_.texturesFolder;
    model_.materials = {{"Asphalt", Color{0.36f, 0.36f, 0.38f, 1}, 0, 0.1f, t + "asphalt.png"},
                        {"Marking", Color{0.92f, 0.92f, 0.9f, 1}, 0.05f, 0.1f, ""},
                        {"Kerb", Color::white, 0, 0.1f, t + "kerb.png"},
                        {"Concrete", Color{0.74f, 0.74f, 0.72f, 1}, 0, 0.0f, t + "concrete.png"},
                        {"Rail", Color{0.72f, 0.74f, 0.76f, 1}, 0, 0.7f, ""},
                        {"Grass", Color{0.42f, 0.62f, 0.30f, 1}, 0, 0.0f, t + "grass.png"},
                        {"RunOff", Color{0.78f, 0.72f, 0.58f, 1}, 0, 0.0f, t + "gravel.png"},
                        {"Rock", Color{0.60f, 0.56f, 0.50f, 1}, 0, 0.0f, t + "rock.png"},
                        {"Sand", Color{0.93f, 0.86f, 0.66f, 1}, 0, 0.0f, t + "sand.png"},
                        {"Sea", Color{0.10f, 0.34f, 0.52f, 1}, 0, 0.9f, ""},
                        {"StartLine", Color::white, 0, 0.0f, t + "checker.png"},
                        {"Steel", Color{0.30f, 0.32f, 0.36f, 1}, 0, 0.5f, ""},
                        {"Banner", Color{0.85f, 0.12f, 0.10f, 1}, 0.15f, 0.2f, ""},
                        {"Seats", Color{0.20f, 0.36f, 0.70f, 1}, 0, 0.2f, ""},
                        {"Bark", Color{0.36f, 0.26f, 0.18f, 1}, 0, 0.0f, ""},
                        {"Leaves", Color{0.24f, 0.48f, 0.20f, 1}, 0, 0.0f, ""},
                        {"Pine", Color{0.14f, 0.34f, 0.20f, 1}, 0, 0.0f, ""},
                        {"Stone", Color{0.55f, 0.53f, 0.50f, 1}, 0, 0.0f, ""},
                        {"Lamp", Color{1.0f, 0.93f, 0.75f, 1}, 0.9f, 0.0f, ""},
                        {"Sign", Color{0.95f, 0.75f, 0.1f, 1}, 0.15f, 0.1f, ""}};
    const int n = static_cast<int>(sections_.size());
    // The last stretch may be shorter than the others.
    for (int first = 0; first < n; first += kStretch) BuildStretch(first, std::min(first + kStretch, n));
    BuildStartLine();
    if (options_.kind == TrackKind::Circuit) BuildCircuitGrounds();
    BuildFarGround();
    BuildScenery();
    model_.ComputeBounds();
    // Moves the model out of the Dresser, so Build is good for one call.
    return std::move(model_);
  }

 private:
  // Indices wrap both ways, which lets callers ask for i + 1 at the end or for sections before the
  // start: with 100 sections, -6 becomes 94 and 100 becomes 0. The added Count() is needed because
  // a C++ remainder keeps the sign of a negative index. There must be at least one section.
  const Section& At(int i) const { return sections_[(i % Count() + Count()) % Count()]; }
  int Count() const { return static_cast<int>(sections_.size()); }
  // The side the road turns towards overall: the inside of the loop.
  float InsideSign() const { return turning_ >= 0 ? 1.0f : -1.0f; }

  // Finds or starts the mesh for this material and name, so strips asked for under the same pair
  // end up in one part. The reference stays valid while other meshes are added, since map elements
  // don't move, but it ends with the next Flush.
  MeshBuilder& Part(int material, const std::string& name) {
    auto key = std::make_pair(material, name);
    return pending_[key];
  }
  // Turns the pending meshes into parts, ordered by material and then by name, and leaves out
  // those that got no geometry. Anything built through Part reaches the model only by a Flush
  // after it.
  void Flush() {
    for (auto& [key, mesh] : pending_) {
      if (mesh.empty()) continue;
      model_.parts.push_back({key.second, key.first, std::make_shared<const Mesh>(mesh.Build()), {Placement{}}});
      model_.parts.back().castsShadow = !LiesFlat(key.first);
    }
    pending_.clear();
  }
  // The road, its paint and the land: nothing stands above them to shade.
  static bool LiesFlat(int material) {
    // Whatever isn't listed casts a shadow, so a new flat material has to be added here. The
    // choice goes by material alone: the pit lane counts as flat because it is asphalt.
    switch (material) {
      case kAsphalt: case kMarking: case kKerb: case kGrass: case kRunOff: case kRock: case kSand: case kSea:
      case kStartLine:
        return true;
      default:
        return false;
    }
  }

  // A strip along the road between two offsets across it (0 left wall .. 1 right wall, beyond is
  // outside), `lift` above the surface, picture coordinates running `repeat` metres along.
  static Vector3 Across(const Section& s, float t, float lift) {
    // The height is interpolated between the walls as well, so paint follows a road that tilts
    // sideways.
    return s.left + (s.right - s.left) * t + Vector3{0, lift, 0};
  }

  void BuildStretch(int first, int last) {
    const std::string tag = std::to_string(first / kStretch);
    float along = 0;
    // Starts from the length of all earlier stretches, so the pictures on the road, kerbs and
    // walls run on across the seam between two stretches.
    for (int i = 0; i < first; ++i) along += (At(i + 1).centre - At(i).centre).magnitude();
    MeshBuilder& road = Part(kAsphalt, "Road_" + tag);
    MeshBuilder& marks = Part(kMarking, "Markings_" + tag);
    MeshBuilder& kerbs = Part(kKerb, "Kerbs_" + tag);
    MeshBuilder& walls = Part(options_.kind == TrackKind::Circuit ? kConcrete : kRail, "Barriers_" + tag);
    for (int i = first; i < last; ++i) {
      const Section& a = At(i);
      // For the last section this wraps to section 0 and closes the loop.
      const Section& b = At(i + 1);
      const float length = (b.centre - a.centre).magnitude();
      const float width = (a.right - a.left).magnitude();
      // The picture repeats every 8 m: a section from 40 m to 50 m runs from 5 to 6.25.
      const float v0 = along / 8.0f, v1 = (along + length) / 8.0f;
      road.AddQuad(a.left, a.right, b.right, b.left, Vector3::up, {0, v0}, {width / 8.0f, v0}, {width / 8.0f, v1}, {0, v1});
      // Edge lines just inside the walls, and dashed lines between lanes where both ends have them.
      const float edge = 0.25f / std::max(width, 1.0f);
      // The lines are centred 0.25 m inside each wall; on a road 10 m wide that is 0.025 and
      // 0.975. Line takes its half width in metres.
      for (float t : {edge, 1.0f - edge}) Line(marks, a, b, t, 0.12f, 0.0f, 1.0f);
      if (a.lanes.size() == b.lanes.size() && a.lanes.size() > 1) {
        // Three lanes at 0.25, 0.5 and 0.75 give two lines, at 0.375 and 0.625.
        for (size_t l = 0; l + 1 < a.lanes.size(); ++l) {
          const float ta = (a.lanes[l] + a.lanes[l + 1]) * 0.5f, tb = (b.lanes[l] + b.lanes[l + 1]) * 0.5f;
          DashedLine(marks, a, b, ta, tb);
        }
      }
      // Kerbs where the road bends hard, on both edges, striped along.
      const float bend = std::max(std::abs(a.turn), std::abs(b.turn));
      // The sharper end decides, so a section gets its kerb as soon as either end bends enough.
      // The limit of 0.35 degrees per metre is a radius of about 164 m; Land's run-off and the
      // signs use the same number.
      if (options_.kind == TrackKind::Circuit && bend > 0.35f) {
        const float kw = 1.2f / std::max(width, 1.0f);
        for (auto [t0, t1] : {std::pair{0.0f, kw}, std::pair{1.0f - kw, 1.0f}}) {
          // Flat layers need heights of their own or they flicker against each other: the road is
          // at 0, lines at 0.02, the start line at 0.025 and kerbs on top at 0.03.
          kerbs.AddQuad(Across(a, t0, 0.03f), Across(a, t1, 0.03f), Across(b, t1, 0.03f), Across(b, t0, 0.03f), Vector3::up,
                        {along / 4.0f, 0}, {along / 4.0f, 1}, {(along + length) / 4.0f, 1}, {(along + length) / 4.0f, 0});
        }
      }
      Barrier(walls, a, b, along, length);
      Land(a, b, along, length, tag);
      along += length;
    }
    Flush();
  }

  void Line(MeshBuilder& mesh, const Section& a, const Section& b, float t, float halfWidth, float from, float to) {
    // The half width becomes a fraction of the road at each end separately, so the line keeps its
    // width in metres where the road widens: 0.12 m is 0.01 of a 12 m road.
    const float wa = halfWidth / std::max((a.right - a.left).magnitude(), 1.0f);
    const float wb = halfWidth / std::max((b.right - b.left).magnitude(), 1.0f);
    auto lerp = [](const Vector3& p, const Vector3& q, float k) { return p + (q - p) * k; };
    const Vector3 a0 = Across(a, t - wa, 0.02f), a1 = Across(a, t + wa, 0.02f);
    const Vector3 b0 = Across(b, t - wb, 0.02f), b1 = Across(b, t + wb, 0.02f);
    mesh.AddQuad(lerp(a0, b0, from), lerp(a1, b1, from), lerp(a1, b1, to), lerp(a0, b0, to), Vector3::up);
  }

  void DashedLine(MeshBuilder& mesh, const Section& a, const Section& b, float ta, float tb) {
    // Two dashes of a quarter of the section each.
    Section mixed = a;
    for (float from : {0.0f, 0.5f}) {
      const float to = from + 0.25f;
      // Each dash keeps one position across, taken at its own middle. From 0.4 to 0.48 the two
      // dashes lie at 0.41 and 0.45, and each is followed by a gap of equal length.
      const float t = ta + (tb - ta) * (from + 0.125f);
      (void)mixed;
      Line(mesh, a, b, t, 0.08f, from, to);
    }
  }

  void Barrier(MeshBuilder& mesh, const Section& a, const Section& b, float along, float length) {
    for (float side : {-1.0f, 1.0f}) {
      const Vector3 pa = side < 0 ? a.left : a.right, pb = side < 0 ? b.left : b.right;
      const Vector3 outA = a.across * side * 0.25f, outB = b.across * side * 0.25f;
      if (options_.kind == TrackKind::Circuit) {
        // A concrete wall, 0.9 m high and 0.25 m thick, its face towards the road.
        const Vector3 up{0, 0.9f, 0};
        const Vector2 u0{along / 3.0f, 0}, u1{(along + length) / 3.0f, 0}, top0{along / 3.0f, 0.3f}, top1{(along + length) / 3.0f, 0.3f};
        // Three faces are made: towards the road, the top, and the outside. The underside and the
        // ends between sections are left out, as they don't show.
        mesh.AddQuad(pa, pb, pb + up, pa + up, -a.across * side, u0, u1, top1, top0);
        mesh.AddQuad(pa + up, pb + up, pb + up + outB, pa + up + outA, Vector3::up, u0, u1, top1, top0);
        mesh.AddQuad(pa + outA, pb + outB, pb + outB + up, pa + outA + up, a.across * side, u0, u1, top1, top0);
      } else {
        // A guard rail: a steel band on posts (the posts are placed with the scenery).
        const Vector3 low{0, 0.45f, 0}, high{0, 0.8f, 0};
        const Vector3 inA = -a.across * side * 0.05f, inB = -b.across * side * 0.05f;
        mesh.AddQuad(pa + low + inA, pb + low + inB, pb + high + inB, pa + high + inA, -a.across * side);
        // One post is added per side, left then right, for each section in track order.
        // BuildScenery finds a post's section again from its index, so this must stay two per
        // section.
        railPosts_.push_back({pa + outA * 0.3f, Quaternion::LookRotation(a.look), Vector3::one});
      }
    }
  }

  // Strips of land from each wall outwards; their shapes depend on the side and the kind of track.
  void Land(const Section& a, const Section& b, float along, float length, const std::string& tag) {
    const float inside = InsideSign();
    for (float side : {-1.0f, 1.0f}) {
      struct Step {
        float out, height;
        int material;
      };
      std::vector<Step> steps;
      const float bend = std::max(std::abs(a.turn), std::abs(b.turn));
      // On a right turn (positive) the left side is the outer one, and the other way round.
      const bool outerEdge = (a.turn > 0) != (side > 0);  // the outside of this bend
      if (options_.kind == TrackKind::Circuit) {
        const bool runOff = bend > 0.35f && outerEdge;
        const float ground = lowest_ - 0.3f;
        // Each step is the outer edge of a strip: metres out from the wall, height, and the
        // strip's material. GroundHeight repeats these numbers to stand trees on the land, so
        // change both together.
        steps = {{0.25f, 0.0f, kGrass}, {runOff ? 18.0f : 4.0f, -0.05f, runOff ? kRunOff : kGrass},
                 {40.0f, -0.15f, kGrass}, {90.0f, ground, kGrass}};
        // The last step is a height of its own, not a drop.
        steps.back().height = ground;
      } else if (side == inside) {
        // CoastInlandHeight holds the same distances and heights; the two tables must agree or the
        // planting floats or sinks.
        steps = {{0.25f, 0.0f, kGrass}, {7.0f, 0.4f, kGrass}, {30.0f, 5.0f, kGrass}, {70.0f, 20.0f, kRock},
                 {140.0f, 48.0f, kRock}, {260.0f, 70.0f, kGrass}};
      } else {
        // BuildFarGround puts the water at this same height.
        const float sea = lowest_ - 6.0f;
        steps = {{0.25f, 0.0f, kGrass}, {5.0f, -0.6f, kGrass}, {14.0f, -3.0f, kRock}, {30.0f, 0.0f, kSand},
                 {70.0f, 0.0f, kSand}};
        // The beach is level with the sea, whatever the road's height above it.
        steps[3].height = sea + 0.8f;
        // The sand ends below the water, so no gap shows at the shore. With the lowest road at 10
        // the sea is at 4, and the beach falls from 4.8 to 2.5, meeting the water about 44 m out.
        steps[4].height = sea - 1.5f;
      }
      const bool absolute = options_.kind == TrackKind::Circuit;
      // The first strip starts at the wall's foot and each later one at the previous strip's outer
      // edge, so the strips join without gaps.
      Vector3 prevA = side < 0 ? a.left : a.right, prevB = side < 0 ? b.left : b.right;
      for (size_t k = 0; k < steps.size(); ++k) {
        const Step& s = steps[k];
        auto place = [&](const Section& sec) {
          const Vector3 wall = side < 0 ? sec.left : sec.right;
          Vector3 p = wall + sec.across * side * s.out;
          // A level step uses its height as it is, the same all round the track; the others are
          // measured from the wall beside them and follow the road up and down.
          const bool level = (options_.kind == TrackKind::Circuit && k == steps.size() - 1) ||
                             (options_.kind == TrackKind::Coast && side != inside && k >= 3);
          p.y = level ? s.height : wall.y + s.height;
          (void)absolute;
          return p;
        };
        const Vector3 nextA = place(a), nextB = place(b);
        const float scale = 10.0f;
        MeshBuilder& mesh = Part(s.material, LandName(s.material) + "_" + tag);
        // Picture coordinates come from the world position, one repeat per 10 m, so neighbouring
        // strips and stretches match at their edges whatever their shape.
        mesh.AddQuad(prevA, prevB, nextB, nextA, Vector3::up, {prevA.x / scale, prevA.z / scale},
                     {prevB.x / scale, prevB.z / scale}, {nextB.x / scale, nextB.z / scale},
                     {nextA.x / scale, nextA.z / scale});
        prevA = nextA;
        prevB = nextB;
        (void)along;
        (void)length;
      }
    }
  }

  static std::string LandName(int material) {
    switch (material) {
      case kRunOff:
        return "RunOff";
      case kRock:
        return "Cliffs";
      case kSand:
        return "Beach";
      default:
        return "Verge";
    }
  }

  void BuildStartLine() {
    const Section& s = At(0);
    MeshBuilder& line = Part(kStartLine, "StartLine");
    const Vector3 ahead = s.look * 0.8f;
    const float width = (s.right - s.left).magnitude();
    // The line reaches 0.8 m to each side of the section. Dividing the width by that depth of 1.6
    // m keeps the picture's squares square.
    line.AddQuad(Across(s, 0, 0.025f) - ahead, Across(s, 1, 0.025f) - ahead, Across(s, 1, 0.025f) + ahead,
                 Across(s, 0, 0.025f) + ahead, Vector3::up, {0, 0}, {width / 1.6f, 0}, {width / 1.6f, 1}, {0, 1});
    // The gantry: two posts outside the walls and a beam with a banner over the road.
    MeshBuilder& steel = Part(kSteel, "Gantry");
    MeshBuilder& banner = Part(kBanner, "GantryBanner");
    const Quaternion facing = Quaternion::LookRotation(s.look);
    const float height = 6.5f;
    for (float side : {-1.0f, 1.0f}) {
      const Vector3 foot = (side < 0 ? s.left : s.right) + s.across * side * 0.8f;
      steel.AddBox(foot + Vector3{0, height * 0.5f, 0}, {0.4f, height, 0.4f}, facing);
    }
    const Vector3 middle = s.centre + Vector3{0, height, 0};
    // The posts stand 0.8 m outside the walls, so the extra 2.4 m carries the beam 0.2 m past
    // their outer faces.
    steel.AddBox(middle, {width + 2.4f, 0.4f, 0.5f}, Quaternion::LookRotation(s.look));
    // The banner hangs from 6.25 m down to 4.95 m above the middle of the road, just under the
    // beam.
    banner.AddBox(middle - Vector3{0, 0.9f, 0}, {width * 0.8f, 1.3f, 0.2f}, Quaternion::LookRotation(s.look));
    Flush();
  }

  // The circuit's buildings by the start straight: a grandstand on the outside, a pit wall inside.
  void BuildCircuitGrounds() {
    const float inside = InsideSign();
    MeshBuilder& seats = Part(kSeat, "Grandstand");
    MeshBuilder& concrete = Part(kConcrete, "GrandstandFrame");
    MeshBuilder& roof = Part(kSteel, "GrandstandRoof");
    MeshBuilder& pit = Part(kConcrete, "PitWall");
    MeshBuilder& pitLane = Part(kAsphalt, "PitLane");
    // Twelve sections, six on each side of the start line; At wraps the negative ones to the end
    // of the loop.
    for (int i = -6; i < 6; ++i) {
      const Section& a = At(i);
      const Section& b = At(i + 1);
      const float outside = -inside;
      const Vector3 wallA = outside < 0 ? a.left : a.right, wallB = outside < 0 ? b.left : b.right;
      for (int row = 0; row < 8; ++row) {
        // Rows step 1.2 m out and 0.7 m up. The last one starts 18.4 m out and 5.5 m up.
        const float out = 10.0f + row * 1.2f, rise = 0.6f + row * 0.7f;
        const Vector3 pa = wallA + a.across * outside * out + Vector3{0, rise, 0};
        const Vector3 pb = wallB + b.across * outside * out + Vector3{0, rise, 0};
        const Vector3 deep = a.across * outside * 1.2f, deepB = b.across * outside * 1.2f;
        seats.AddQuad(pa, pb, pb + deepB, pa + deep, Vector3::up);
        // The upright behind a row is as high as the step to the next, so it ends where the next
        // seat begins.
        concrete.AddQuad(pa + deep, pb + deepB, pb + deepB + Vector3{0, 0.7f, 0}, pa + deep + Vector3{0, 0.7f, 0}, -a.across * outside);
      }
      // The back wall stands where the last row ends: 18.4 + 1.2 = 19.6 m.
      const Vector3 backA = wallA + a.across * outside * 19.6f, backB = wallB + b.across * outside * 19.6f;
      concrete.AddQuad(backA, backB, backB + Vector3{0, 7.0f, 0}, backA + Vector3{0, 7.0f, 0}, a.across * outside);
      const Vector3 frontA = wallA + a.across * outside * 9.0f, frontB = wallB + b.across * outside * 9.0f;
      roof.AddQuad(frontA + Vector3{0, 10.0f, 0}, frontB + Vector3{0, 10.0f, 0}, backB + Vector3{0, 11.0f, 0},
                   backA + Vector3{0, 11.0f, 0}, Vector3::up);
      // The pit lane and its wall, beyond the inside wall.
      const Vector3 inA = inside < 0 ? a.left : a.right, inB = inside < 0 ? b.left : b.right;
      const Vector3 ia = a.across * inside, ib = b.across * inside;
      // Raised 1 cm above the wall's foot, while the verge under it sinks away from the wall, so
      // the asphalt lies on top of the grass.
      pitLane.AddQuad(inA + ia * 0.3f + Vector3{0, 0.01f, 0}, inB + ib * 0.3f + Vector3{0, 0.01f, 0},
                      inB + ib * 9.0f + Vector3{0, 0.01f, 0}, inA + ia * 9.0f + Vector3{0, 0.01f, 0}, Vector3::up,
                      {0, 0}, {1, 0}, {1, 1}, {0, 1});
      // ia + ib is about two unit vectors long, so 4.8 puts this wall some 9.6 m out, just past
      // the lane's edge at 9 m. The extra 0.02 m of length closes the joints between boxes.
      pit.AddBox((inA + inB) * 0.5f + (ia + ib) * 4.8f + Vector3{0, 0.6f, 0},
                 {0.4f, 1.2f, (b.centre - a.centre).magnitude() + 0.02f}, Quaternion::LookRotation(a.look));
    }
    Flush();
  }

  // Grass to the horizon on a circuit, the sea around the coast road.
  void BuildFarGround() {
    const float margin = 1500.0f;
    const bool coast = options_.kind == TrackKind::Coast;
    // On a circuit this sheet lies 5 cm below the outer edge of Land's strips, so the two don't
    // flicker where they overlap.
    const float y = coast ? lowest_ - 6.0f : lowest_ - 0.35f;
    MeshBuilder& mesh = Part(coast ? kSea : kGrass, coast ? "Sea" : "Ground");
    const Vector3 a{low_.x - margin, y, low_.z - margin}, b{high_.x + margin, y, low_.z - margin};
    const Vector3 c{high_.x + margin, y, high_.z + margin}, d{low_.x - margin, y, high_.z + margin};
    const float s = 10.0f;
    mesh.AddQuad(a, b, c, d, Vector3::up, {a.x / s, a.z / s}, {b.x / s, b.z / s}, {c.x / s, c.z / s}, {d.x / s, d.z / s});
    Flush();
  }

  // Checks the sections all round, as a spot far out from one wall may fall on another part of the
  // track. Height is ignored, so a road passing above or below also counts.
  bool ClearOfRoad(const Vector3& p, float clearance) const {
    for (const Section& s : sections_) {
      const float reach = (s.right - s.left).magnitude() * 0.5f + clearance;
      const Vector3 d = p - s.centre;
      if (d.x * d.x + d.z * d.z < reach * reach) return false;
    }
    return true;
  }

  void BuildScenery() {
    // Shapes, each made once and placed many times.
    MeshBuilder trunk, crown, pine, rock, post, lampPole, lampHead, signPost, signPanel;
    trunk.AddCylinderY({0, 0, 0}, 0.18f, 0.14f, 2.2f, 6);
    // The crown's two pieces meet at 3.4 m with the same radius of 0.9, and its foot at 1.8 m
    // hides the top of the 2.2 m trunk. The pine is set on the same trunk.
    crown.AddCylinderY({0, 1.8f, 0}, 1.5f, 0.9f, 1.6f, 7);
    crown.AddCylinderY({0, 3.4f, 0}, 0.9f, 0.0f, 1.6f, 7);
    pine.AddCylinderY({0, 1.2f, 0}, 1.4f, 0.0f, 3.0f, 7);
    pine.AddCylinderY({0, 3.0f, 0}, 1.0f, 0.0f, 2.6f, 7);
    rock.AddBox({0, 0.3f, 0}, {1.4f, 1.0f, 1.1f}, Quaternion::Euler(8, 20, 12));
    rock.AddBox({0.5f, 0.15f, 0.3f}, {0.8f, 0.7f, 0.9f}, Quaternion::Euler(-10, 50, 5));
    post.AddBox({0, 0.45f, 0}, {0.1f, 0.9f, 0.1f});
    lampPole.AddCylinderY({0, 0, 0}, 0.1f, 0.07f, 8.0f, 6);
    lampPole.AddBox({0.9f, 8.0f, 0}, {1.8f, 0.1f, 0.1f});
    lampHead.AddBox({1.6f, 7.9f, 0}, {0.6f, 0.12f, 0.3f});
    signPost.AddBox({0, 0.8f, 0}, {0.08f, 1.6f, 0.08f});
    signPanel.AddBox({0, 1.5f, 0}, {1.2f, 0.8f, 0.05f});
    const auto share = [](const MeshBuilder& m) { return std::make_shared<const Mesh>(m.Build()); };
    const auto trunkMesh = share(trunk), crownMesh = share(crown), pineMesh = share(pine), rockMesh = share(rock),
               postMesh = share(post), poleMesh = share(lampPole), headMesh = share(lampHead),
               signPostMesh = share(signPost), panelMesh = share(signPanel);

    const bool coast = options_.kind == TrackKind::Coast;
    const float inside = InsideSign();
    struct Kind {
      std::vector<Placement> trees, pines, rocks, lamps, signs;
    };
    // Keyed by the same stretch index as the road parts, and kept in that order.
    std::map<int, Kind> stretches;
    const int n = Count();
    for (int i = 0; i < n; ++i) {
      const Section& s = At(i);
      Kind& kind = stretches[i / kStretch];
      // Six tries per section, some of which are dropped below. The steps of 10 in the second hash
      // argument keep the values for side, distance, shift, size, turn and choice apart, as k
      // stays under 10.
      for (int k = 0; k < 6; ++k) {
        const float side = Hash(i, k, options_.seed) < 0.5f ? -1.0f : 1.0f;
        const float out = 8.0f + Hash(i, k + 10, options_.seed) * (coast ? 90.0f : 110.0f);
        const float along = (Hash(i, k + 20, options_.seed) - 0.5f) * 10.0f;
        const Vector3 wall = side < 0 ? s.left : s.right;
        Vector3 p = wall + s.across * side * out + s.look * along;
        const float scale = 0.7f + Hash(i, k + 30, options_.seed) * 0.7f;
        const Placement placement{p, Quaternion::Euler(0, Hash(i, k + 40, options_.seed) * 360.0f, 0),
                                  Vector3{scale, scale, scale}};
        if (coast && side != inside) {
          // The sea side: rocks on the slope down to the beach, nothing in the water.
          if (out > 14.0f || !ClearOfRoad(p, 3.0f)) continue;
          Placement stone = placement;
          // Follows Land's rocky strip, which drops from 0.6 m below the wall at 5 m out to 3 m at
          // 14 m. Here 14 m gives 2.85 m.
          stone.position.y = wall.y - 0.6f - (out - 5.0f) * 0.25f;
          kind.rocks.push_back(stone);
          continue;
        }
        if (!ClearOfRoad(p, 6.0f)) continue;
        // On the land's slope: the height of the strip the placement falls on.
        Placement placed = placement;
        placed.position.y = GroundHeight(wall.y, out, coast);
        const float pick = Hash(i, k + 50, options_.seed);
        // On the coast beyond 60 m this makes about 40% rocks, 35% pines and 25% leafy trees;
        // nearer it is 75% pines and 25% trees. A circuit gets 55% pines and 45% trees.
        if (coast && out > 60.0f && pick < 0.4f) {
          kind.rocks.push_back(placed);
        } else if (pick < (coast ? 0.75f : 0.55f)) {
          kind.pines.push_back(placed);
        } else {
          kind.trees.push_back(placed);
        }
      }
      // Lamps along the sea side of the coast road and by the circuit's start straight.
      const bool straightNearStart = !coast && (i < 8 || i > n - 8);
      if ((coast && i % 6 == 0) || (straightNearStart && i % 2 == 0)) {
        const float side = coast ? -inside : inside;
        const Vector3 wall = side < 0 ? s.left : s.right;
        const Quaternion facing = Quaternion::LookRotation(-s.across * side);
        Placement lamp{wall + s.across * side * 1.2f, Quaternion::AngleAxis(-90, Vector3::up) * facing, Vector3::one};
        lamp.rotation = Quaternion::LookRotation(Vector3::Cross(Vector3::up, -s.across * side));
        kind.lamps.push_back(lamp);
      }
      // Chevron signs on the outside of hard bends, facing the oncoming cars.
      if (std::abs(s.turn) > 0.35f && i % 2 == 0) {
        // The same rule for the outside of a bend as in Land: the left side on a right turn.
        const float side = s.turn > 0 ? -1.0f : 1.0f;
        const Vector3 wall = side < 0 ? s.left : s.right;
        const Vector3 facing = -s.look;
        Placement sign{wall + s.across * side * 1.5f, Quaternion::LookRotation(facing),
                       Vector3{s.turn > 0 ? 1.0f : -1.0f, 1.0f, 1.0f}};
        kind.signs.push_back(sign);
      }
    }
    // Each stretch's placements in a spread-out order: every prefix covers the whole stretch.
    auto spread = [this](std::vector<Placement> list) {
      std::vector<std::pair<float, Placement>> keyed;
      for (size_t i = 0; i < list.size(); ++i) keyed.push_back({Hash(static_cast<std::uint32_t>(i), 99, options_.seed), list[i]});
      // Compares the hash keys alone, and keeps equal keys in their first order so the result
      // doesn't vary.
      std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      std::vector<Placement> out;
      for (auto& [key, p] : keyed) out.push_back(p);
      return out;
    };
    for (auto& [stretch, kind] : stretches) {
      const std::string tag = "_" + std::to_string(stretch);
      // Adds one part per mesh of an object, such as "SceneryTree0_3" for the trunks and
      // "SceneryTree1_3" for the crowns of stretch 3. These parts skip Flush, so their shadow
      // setting stays as ModelPart has it.
      auto addParts = [&](const std::string& name, std::vector<std::pair<int, std::shared_ptr<const Mesh>>> meshes,
                          const std::vector<Placement>& placements) {
        if (placements.empty()) return;
        // Ordered once for all of the object's meshes: drawing the same number from each list
        // keeps trunks and crowns together.
        const std::vector<Placement> ordered = spread(placements);
        for (size_t m = 0; m < meshes.size(); ++m)
          model_.parts.push_back({"Scenery" + name + std::to_string(m) + tag, meshes[m].first, meshes[m].second, ordered});
      };
      addParts("Tree", {{kBark, trunkMesh}, {kLeaves, crownMesh}}, kind.trees);
      addParts("Pine", {{kBark, trunkMesh}, {kPine, pineMesh}}, kind.pines);
      addParts("Rock", {{kStone, rockMesh}}, kind.rocks);
      addParts("Lamp", {{kSteel, poleMesh}, {kLamp, headMesh}}, kind.lamps);
      addParts("Sign", {{kSteel, signPostMesh}, {kSign, panelMesh}}, kind.signs);
    }
    if (!railPosts_.empty()) {
      // Guard rail posts are part of the barrier: never thinned out, so not named as scenery.
      std::map<int, std::vector<Placement>> byStretch;
      // Posts come in pairs, so index / 2 is the section: posts 10 and 11 belong to section 5.
      for (size_t i = 0; i < railPosts_.size(); ++i) byStretch[static_cast<int>(i / 2) / kStretch].push_back(railPosts_[i]);
      for (auto& [stretch, posts] : byStretch)
        model_.parts.push_back({"RailPosts_" + std::to_string(stretch), kSteel, postMesh, posts});
    }
  }

  // The circuit's land as a height at any distance, in straight lines between Land's steps. The
  // coast has its own table.
  float GroundHeight(float wallHeight, float out, bool coast) const {
    if (coast) return CoastInlandHeight(wallHeight, out);
    struct Point {
      float out, height;
    };
    const std::vector<Point> land{{0.25f, 0}, {4, -0.05f}, {40, -0.15f}};
    if (out > 40.0f) {
      const float ground = lowest_ - 0.3f;
      // From 40 m to 90 m the ground runs from the wall's height less 0.15 to the common level.
      // With the wall at 5 and the lowest road at 2, 65 m out gives 3.275, halfway from 4.85 to
      // 1.7.
      const float k = std::min((out - 40.0f) / 50.0f, 1.0f);
      return (wallHeight - 0.15f) + (ground - (wallHeight - 0.15f)) * k;
    }
    for (size_t k = 0; k + 1 < land.size(); ++k) {
      if (out <= land[k + 1].out) {
        const float f = (out - land[k].out) / (land[k + 1].out - land[k].out);
        return wallHeight + land[k].height + (land[k + 1].height - land[k].height) * f;
      }
    }
    return wallHeight + land.back().height;
  }

  TrackArtOptions options_;
  std::vector<Section> sections_;
  // Starts far above any road so that the first section replaces it; the sea, the circuit's ground
  // and the far sheet all hang from this height.
  float lowest_ = 1e30f;
  Vector3 low_{1e30f, 1e30f, 1e30f}, high_{-1e30f, -1e30f, -1e30f};
  float turning_ = 0;
  Model model_;
  // Meshes still being filled, by material and part name; Flush empties it.
  std::map<std::pair<int, std::string>, MeshBuilder> pending_;
  std::vector<Placement> railPosts_;
};
}  // namespace

// Straight lines between the steps: with the wall at 10, 50 m out is halfway from 5 to 20, so
// 22.5. Beyond 260 m the height stays at 70 above the wall.
float CoastInlandHeight(float wallHeight, float out) {
  // The inland steps of the coast road's land (Land), as heights above the wall.
  constexpr float kOut[] = {0.25f, 7, 30, 70, 140, 260}, kHeight[] = {0, 0.4f, 5, 20, 48, 70};
  for (size_t k = 0; k + 1 < std::size(kOut); ++k) {
    if (out <= kOut[k + 1]) {
      const float f = (out - kOut[k]) / (kOut[k + 1] - kOut[k]);
      return wallHeight + kHeight[k] + (kHeight[k + 1] - kHeight[k]) * f;
    }
  }
  return wallHeight + kHeight[std::size(kOut) - 1];
}

// The Dresser lives for this one call, which suits Build giving its model away.
Model BuildTrackDressing(const RaceTrackManager& track, const TrackArtOptions& options) {
  return Dresser(track, options).Build();
}

}  // namespace game::art
