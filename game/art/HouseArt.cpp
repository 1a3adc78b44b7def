#include "game/art/HouseArt.h"

#include "engine/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace game::art {
using namespace engine;

namespace {
constexpr float kStoreyHeight = 2.8f;
constexpr float kEaves = 0.35f;  // how far the roof reaches past the walls
constexpr float kFooting = 1.5f;  // how far the walls reach below the ground
constexpr float kWindowWidth = 0.9f, kWindowHeight = 1.1f;
const char* const kLayers[] = {"Walls", "Roof", "Windows", "Frames", "Door"};

struct Kind {
  std::string name;
  float width = 0, depth = 0, roofHeight = 0;
  int storeys = 1;
  Color walls, roof, door;
};

bool Number(const nlohmann::json& d, const char* key, float low, float high, float& out, std::string& error) {
  if (!d.contains(key) || !d[key].is_number()) return error = std::string("no number \"") + key + "\"", false;
  out = d[key].get<float>();
  if (!(out >= low && out <= high)) return error = std::string("\"") + key + "\" is outside its range", false;
  return true;
}

bool Colour(const nlohmann::json& d, const char* key, Color& out, std::string& error) {
  const bool ok = d.contains(key) && d[key].is_array() && d[key].size() == 3 &&
                  std::all_of(d[key].begin(), d[key].end(), [](const nlohmann::json& v) { return v.is_number(); });
  if (!ok) return error = std::string("no colour \"") + key + "\" of three numbers", false;
  out = Color{d[key][0].get<float>(), d[key][1].get<float>(), d[key][2].get<float>(), 1.0f};
  return true;
}

std::optional<Kind> ReadKind(const nlohmann::json& d, std::string& error) {
  if (!d.is_object()) return error = "a house that is not an object", std::nullopt;
  Kind kind;
  kind.name = d.value("name", std::string());
  if (kind.name.empty() || kind.name.find('_') != std::string::npos)
    return error = "a house without a name (or with '_' in it)", std::nullopt;
  float storeys = 1;
  if (!Number(d, "width", 4, 20, kind.width, error) || !Number(d, "depth", 4, 20, kind.depth, error) ||
      !Number(d, "roofHeight", 0.5f, 8, kind.roofHeight, error) || !Number(d, "storeys", 1, 3, storeys, error) ||
      !Colour(d, "walls", kind.walls, error) || !Colour(d, "roof", kind.roof, error) || !Colour(d, "door", kind.door, error)) {
    error = kind.name + ": " + error;
    return std::nullopt;
  }
  kind.storeys = static_cast<int>(storeys);
  return kind;
}

// A flat strip proud of a wall by `lift`: `a` and `b` its bottom corners, `height` up.
void AddPanel(MeshBuilder& mesh, const Vector3& a, const Vector3& b, float height, const Vector3& out, float lift) {
  const Vector3 o = out * lift, up{0, height, 0};
  mesh.AddQuad(a + o, b + o, b + o + up, a + o + up, out);
}

// A window centred at `centre` on a wall facing `out`, `along` the wall's direction: glass and a white
// frame round it with a cross bar.
void AddWindow(MeshBuilder& glass, MeshBuilder& frames, const Vector3& centre, const Vector3& out, const Vector3& along) {
  const Vector3 w = along * (kWindowWidth * 0.5f), h{0, kWindowHeight * 0.5f, 0};
  AddPanel(glass, centre - w - h, centre + w - h, kWindowHeight, out, 0.02f);
  constexpr float f = 0.09f;
  const Vector3 fw = along * f;
  const Vector3 fh{0, f, 0};
  AddPanel(frames, centre - w - fw - h - fh, centre + w + fw - h - fh, f, out, 0.05f);  // sill
  AddPanel(frames, centre - w - fw + h, centre + w + fw + h, f, out, 0.05f);            // lintel
  AddPanel(frames, centre - w - fw - h, centre - w - h, kWindowHeight, out, 0.05f);     // jambs
  AddPanel(frames, centre + w - h, centre + w + fw - h, kWindowHeight, out, 0.05f);
  AddPanel(frames, centre - fw * 0.4f - h, centre + fw * 0.4f - h, kWindowHeight, out, 0.05f);  // bar
}

// Windows evenly along a wall of `length`, centred at `middle`, one row per storey; none where the
// door stands (ground floor, within `doorClear` of `door` along the wall).
void AddWindowRows(MeshBuilder& glass, MeshBuilder& frames, const Vector3& middle, const Vector3& out,
                   const Vector3& along, float length, int storeys, float doorAt, float doorClear) {
  const int count = std::max(1, static_cast<int>(length / 2.6f));
  for (int storey = 0; storey < storeys; ++storey) {
    for (int i = 0; i < count; ++i) {
      const float at = (i + 0.5f) / count * length - length * 0.5f;
      if (storey == 0 && std::abs(at - doorAt) < doorClear) continue;
      AddWindow(glass, frames, middle + along * at + Vector3{0, storey * kStoreyHeight + 1.55f, 0}, out, along);
    }
  }
}

void AddKind(Model& model, const Kind& kind, int glassMaterial, int frameMaterial) {
  const int walls = static_cast<int>(model.materials.size());
  model.materials.push_back({"Walls" + kind.name, kind.walls, 0, 0.05f, ""});
  model.materials.push_back({"Roof" + kind.name, kind.roof, 0, 0.15f, ""});
  model.materials.push_back({"Door" + kind.name, kind.door, 0, 0.2f, ""});
  MeshBuilder wall, roof, glass, frames, door;
  const float hw = kind.width * 0.5f, hd = kind.depth * 0.5f;
  const float top = kind.storeys * kStoreyHeight, ridge = top + kind.roofHeight;
  // Walls: the long sides front (-z) and back, the gable ends at -x and +x; they reach a footing's
  // depth below the ground, so a house on a slope stands on its downhill side too.
  const float foot = -kFooting;
  wall.AddQuad({-hw, foot, -hd}, {hw, foot, -hd}, {hw, top, -hd}, {-hw, top, -hd}, {0, 0, -1});
  wall.AddQuad({hw, foot, hd}, {-hw, foot, hd}, {-hw, top, hd}, {hw, top, hd}, {0, 0, 1});
  for (float side : {-1.0f, 1.0f}) {
    const float x = side * hw;
    wall.AddQuad({x, foot, -hd}, {x, foot, hd}, {x, top, hd}, {x, top, -hd}, {side, 0, 0});
    wall.AddTriangle({x, top, -hd}, {x, top, hd}, {x, ridge, 0}, {side, 0, 0});
  }
  // A chimney through the back slope.
  wall.AddBox({hw * 0.45f, ridge - kind.roofHeight * 0.25f, hd * 0.35f}, {0.7f, kind.roofHeight * 0.5f + 1.2f, 0.7f});
  // The roof: two slopes from the ridge past the walls.
  const float drop = kind.roofHeight / hd * kEaves;
  const float rx = hw + kEaves;
  for (float side : {-1.0f, 1.0f}) {
    const float z = side * (hd + kEaves);
    roof.AddQuad({-rx, ridge, 0}, {rx, ridge, 0}, {rx, top - drop, z}, {-rx, top - drop, z}, {0, hd, side * kind.roofHeight});
  }
  // The door on the front, a little off the middle, and the windows round it.
  const float doorAt = -kind.width * 0.18f;
  AddPanel(door, {doorAt - 0.5f, 0, -hd}, {doorAt + 0.5f, 0, -hd}, 2.1f, {0, 0, -1}, 0.03f);
  AddWindowRows(glass, frames, {0, 0, -hd}, {0, 0, -1}, {1, 0, 0}, kind.width, kind.storeys, doorAt, 1.3f);
  AddWindowRows(glass, frames, {0, 0, hd}, {0, 0, 1}, {-1, 0, 0}, kind.width, kind.storeys, 1e9f, 0.0f);
  for (float side : {-1.0f, 1.0f})
    AddWindowRows(glass, frames, {side * hw, 0, 0}, {side, 0, 0}, {0, 0, side}, kind.depth, kind.storeys, 1e9f, 0.0f);
  const std::pair<MeshBuilder*, int> layers[] = {
      {&wall, walls}, {&roof, walls + 1}, {&glass, glassMaterial}, {&frames, frameMaterial}, {&door, walls + 2}};
  for (size_t i = 0; i < std::size(layers); ++i)
    model.parts.push_back({kind.name + "_" + kLayers[i], layers[i].second, std::make_shared<const Mesh>(layers[i].first->Build()),
                           {Placement{}}});
}
}  // namespace

std::optional<Model> BuildHouses(const nlohmann::json& kinds, std::string& error) {
  if (!kinds.is_array() || kinds.empty()) return error = "not a list of houses", std::nullopt;
  Model model;
  model.materials = {{"Glass", Color{0.16f, 0.22f, 0.30f, 1}, 0, 0.8f, ""}, {"Frame", Color{0.94f, 0.94f, 0.9f, 1}, 0, 0.1f, ""}};
  std::vector<std::string> names;
  for (const auto& description : kinds) {
    auto kind = ReadKind(description, error);
    if (!kind) return std::nullopt;
    if (std::find(names.begin(), names.end(), kind->name) != names.end()) return error = kind->name + ": named twice", std::nullopt;
    names.push_back(kind->name);
    AddKind(model, *kind, 0, 1);
  }
  model.ComputeBounds();
  return model;
}

std::vector<std::string> HouseKinds(const Model& houses) {
  std::vector<std::string> kinds;
  for (const ModelPart& part : houses.parts) {
    const std::string kind = part.name.substr(0, part.name.find('_'));
    if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) kinds.push_back(kind);
  }
  return kinds;
}

std::vector<int> HouseParts(const Model& houses, const std::string& kind) {
  std::vector<int> parts;
  for (int i = 0; i < static_cast<int>(houses.parts.size()); ++i)
    if (houses.parts[i].name.rfind(kind + "_", 0) == 0) parts.push_back(i);
  return parts;
}

}  // namespace game::art
