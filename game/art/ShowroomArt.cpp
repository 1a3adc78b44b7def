#include "game/art/ShowroomArt.h"

#include "engine/render/MeshBuilder.h"

#include <cmath>
#include <memory>

namespace game::art {
using namespace engine;

namespace {
constexpr float kPi = 3.14159265358979f;
}

Model BuildShowroom(const std::string& texturesFolder) {
  Model model;
  model.materials = {{"Floor", Color{0.55f, 0.56f, 0.6f, 1}, 0, 0.5f, texturesFolder + "showroom_floor.png"},
                     {"Wall", Color{0.16f, 0.17f, 0.2f, 1}, 0, 0.1f, ""},
                     {"LightBand", Color{0.95f, 0.97f, 1.0f, 1}, 1.0f, 0, ""},
                     // The floor's picture in one flat colour: its planks' and seams' mean, tinted as the floor is.
                     {"PlainFloor", Color{0.159f, 0.168f, 0.197f, 1}, 0, 0.5f, ""}};
  MeshBuilder floor, plainFloor, wall, bands;
  const float size = 60.0f;
  floor.AddQuad({-size, 0, -size}, {size, 0, -size}, {size, 0, size}, {-size, 0, size}, Vector3::up, {-size / 4, -size / 4},
                {size / 4, -size / 4}, {size / 4, size / 4}, {-size / 4, size / 4});
  plainFloor.AddQuad({-size, 0, -size}, {size, 0, -size}, {size, 0, size}, {-size, 0, size}, Vector3::up);
  // The wall: a ring round the cars' arc and the camera's orbits, 10 m high, so that the room has no
  // open side wherever the camera turns.
  const Vector3 centre{0, 0, 14.0f};
  constexpr int kSegments = 72;
  const float radius = 26.0f;
  for (int i = 0; i < kSegments; ++i) {
    const float a0 = 2 * kPi * i / kSegments, a1 = 2 * kPi * (i + 1) / kSegments;
    const Vector3 p0 = centre + Vector3{std::cos(a0) * radius, 0, -std::sin(a0) * radius};
    const Vector3 p1 = centre + Vector3{std::cos(a1) * radius, 0, -std::sin(a1) * radius};
    wall.AddQuad(p0, p1, p1 + Vector3{0, 10, 0}, p0 + Vector3{0, 10, 0}, centre - p0);
    for (float y : {2.6f, 6.0f}) {
      const Vector3 in0 = (centre - p0).normalized() * 0.05f, in1 = (centre - p1).normalized() * 0.05f;
      bands.AddQuad(p0 + in0 + Vector3{0, y, 0}, p1 + in1 + Vector3{0, y, 0}, p1 + in1 + Vector3{0, y + 0.12f, 0},
                    p0 + in0 + Vector3{0, y + 0.12f, 0}, centre - p0);
    }
  }
  model.parts.push_back({"Floor", 0, std::make_shared<const Mesh>(floor.Build()), {Placement{}}});
  model.parts.back().castsShadow = false;
  // The wall stands behind the cars from the light: its shadow falls where no one looks.
  model.parts.push_back({"Wall", 1, std::make_shared<const Mesh>(wall.Build()), {Placement{}}});
  model.parts.back().castsShadow = false;
  model.parts.push_back({"LightBands", 2, std::make_shared<const Mesh>(bands.Build()), {Placement{}}});
  model.parts.back().castsShadow = false;
  // Drawn instead of "Floor" where a picture's lookup for every pixel costs too much. One quad: the
  // planks as strips of their own would shade many more pixels, along the strips' edges, than they cover.
  model.parts.push_back({"PlainFloor", 3, std::make_shared<const Mesh>(plainFloor.Build()), {Placement{}}});
  model.parts.back().castsShadow = false;
  model.ComputeBounds();
  return model;
}

Model BuildPodium() {
  Model model;
  model.materials = {{"Podium", Color{0.34f, 0.35f, 0.38f, 1}, 0, 0.5f, ""},
                     {"PodiumRing", Color{0.55f, 0.75f, 1.0f, 1}, 0.9f, 0, ""}};
  // A turntable under the middle of the car, as wide as the cars' places are apart, with a glowing band
  // round its foot.
  MeshBuilder top, ring;
  top.AddCylinderY({0, 0, 0}, 1.15f, 1.15f, 0.12f, 32);
  // The band is only what shows of it: its outer wall and the rim of its top round the podium's foot.
  // Made whole, its top would be a disc under the podium, drawn in full and hidden.
  constexpr int kSegments = 32;
  constexpr float kInner = 1.15f, kOuter = 1.19f, kHeight = 0.04f;
  for (int i = 0; i < kSegments; ++i) {
    const float a0 = 2 * kPi * i / kSegments, a1 = 2 * kPi * (i + 1) / kSegments;
    const Vector3 d0{std::cos(a0), 0, std::sin(a0)}, d1{std::cos(a1), 0, std::sin(a1)};
    const Vector3 up{0, kHeight, 0};
    ring.AddQuad(d0 * kOuter, d1 * kOuter, d1 * kOuter + up, d0 * kOuter + up, d0 + d1);
    ring.AddQuad(d0 * kOuter + up, d1 * kOuter + up, d1 * kInner + up, d0 * kInner + up, Vector3::up);
  }
  // Too low to throw a shadow worth its draws: 0.12 m under a high light.
  model.parts.push_back({"Podium", 0, std::make_shared<const Mesh>(top.Build()), {Placement{}}});
  model.parts.back().castsShadow = false;
  model.parts.push_back({"PodiumRing", 1, std::make_shared<const Mesh>(ring.Build()), {Placement{}}});
  model.parts.back().castsShadow = false;
  model.ComputeBounds();
  return model;
}

}  // namespace game::art
