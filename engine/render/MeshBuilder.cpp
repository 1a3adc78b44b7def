/*
 * Turns simple shapes into triangles with flat normals. Shapes come down to AddTriangle or
 * AddQuad, which work out one normal, flip it towards the caller's outward hint and append corners
 * through Corner without sharing any. Build then merges equal corners into a new mesh and leaves
 * the builder as it was. The hint settles only the normal: corners keep the order they were given
 * in, so the winding alone does not tell the visible side.
 */
#include "engine/render/MeshBuilder.h"

#include <array>
#include <cmath>
#include <map>

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;

// The cross product may point to either side, depending on the corner order. Only the side the
// hint lies on matters, not its length; a hint at right angles to the normal changes nothing.
Vector3 FaceNormal(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& outward) {
  Vector3 n = Vector3::Cross(b - a, c - a).normalized();
  if (Vector3::Dot(n, outward) < 0) n = -n;
  return n;
}

Vector3 Centre(const std::vector<Vector3>& ring) {
  Vector3 sum;
  for (const Vector3& p : ring) sum = sum + p;
  return ring.empty() ? sum : sum / static_cast<float>(ring.size());
}
}  // namespace

// Coordinates are stored even for plain corners, so that uvs stays in step with positions; Build
// drops them if no shape gave any.
void MeshBuilder::Corner(const Vector3& p, const Vector3& n, Vector2 uv) {
  mesh_.indices.push_back(static_cast<int>(mesh_.positions.size()));
  mesh_.positions.push_back(p);
  mesh_.normals.push_back(n);
  mesh_.uvs.push_back(uv);
}

void MeshBuilder::AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& outward) {
  const Vector3 n = FaceNormal(a, b, c, outward);
  Corner(a, n, {});
  Corner(b, n, {});
  Corner(c, n, {});
}

void MeshBuilder::AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& outward,
                              Vector2 ua, Vector2 ub, Vector2 uc) {
  textured_ = true;
  const Vector3 n = FaceNormal(a, b, c, outward);
  Corner(a, n, ua);
  Corner(b, n, ub);
  Corner(c, n, uc);
}

void MeshBuilder::AddQuad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d,
                          const Vector3& outward) {
  // The normal of the whole quad, so that a slightly bent quad still shades as one face.
  Vector3 n = Vector3::Cross(c - a, d - b).normalized();
  if (Vector3::Dot(n, outward) < 0) n = -n;
  // Splits the quad along a to c; both halves carry the same normal.
  for (const Vector3* p : {&a, &b, &c, &a, &c, &d}) Corner(*p, n, {});
}

void MeshBuilder::AddQuad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d,
                          const Vector3& outward, Vector2 ua, Vector2 ub, Vector2 uc, Vector2 ud) {
  textured_ = true;
  Vector3 n = Vector3::Cross(c - a, d - b).normalized();
  if (Vector3::Dot(n, outward) < 0) n = -n;
  const Vector3* points[] = {&a, &b, &c, &a, &c, &d};
  const Vector2 uvs[] = {ua, ub, uc, ua, uc, ud};
  for (int i = 0; i < 6; ++i) Corner(*points[i], n, uvs[i]);
}

void MeshBuilder::AddBox(const Vector3& centre, const Vector3& size, const Quaternion& rotation) {
  const Vector3 h = size * 0.5f;
  auto at = [&](float x, float y, float z) { return centre + rotation * Vector3{x * h.x, y * h.y, z * h.z}; };
  const struct {
    Vector3 n, u, v;
  } faces[] = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
               {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
               {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}};
  for (const auto& f : faces) {
    auto corner = [&](float su, float sv) {
      // A corner of the cube from -1 to 1, which at() scales by the half size: with size (2, 1.2,
      // 1), corner (1, -1, -1) lands at (1, -0.6, -0.5) before the turn.
      const Vector3 p = f.n + f.u * su + f.v * sv;
      return at(p.x, p.y, p.z);
    };
    AddQuad(corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1), rotation * f.n);
  }
}

void MeshBuilder::AddCylinderX(const Vector3& centre, float radius, float width, int segments) {
  const float half = width * 0.5f;
  for (int i = 0; i < segments; ++i) {
    const float a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
    const Vector3 r0{0, std::cos(a0) * radius, std::sin(a0) * radius};
    const Vector3 r1{0, std::cos(a1) * radius, std::sin(a1) * radius};
    const Vector3 left{-half, 0, 0}, right{half, 0, 0};
    // r0 + r1 points at the middle of the side, away from the axis. The two triangles that follow
    // close the ends, one slice per side.
    AddQuad(centre + left + r0, centre + right + r0, centre + right + r1, centre + left + r1, r0 + r1);
    AddTriangle(centre + right, centre + right + r0, centre + right + r1, Vector3{1, 0, 0});
    AddTriangle(centre + left, centre + left + r1, centre + left + r0, Vector3{-1, 0, 0});
  }
}

void MeshBuilder::AddCylinderY(const Vector3& base, float radius, float topRadius, float height, int segments) {
  const Vector3 top = base + Vector3{0, height, 0};
  for (int i = 0; i < segments; ++i) {
    const float a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
    const Vector3 d0{std::cos(a0), 0, std::sin(a0)}, d1{std::cos(a1), 0, std::sin(a1)};
    // Without a top radius the top is a single point, so the side is one triangle and there is no
    // top cap.
    if (topRadius > 0) {
      AddQuad(base + d0 * radius, base + d1 * radius, top + d1 * topRadius, top + d0 * topRadius, d0 + d1);
      AddTriangle(top, top + d0 * topRadius, top + d1 * topRadius, Vector3{0, 1, 0});
    } else {
      // The cone's side leans back by its slope.
      const Vector3 out = (d0 + d1).normalized() * height + Vector3{0, radius, 0};
      // The hint is square to the slope: with radius 1 and height 2 the side runs along (-1, 2)
      // and the hint along (2, 1).
      AddTriangle(base + d0 * radius, base + d1 * radius, top, out);
    }
    AddTriangle(base, base + d1 * radius, base + d0 * radius, Vector3{0, -1, 0});
  }
}

void MeshBuilder::AddLoft(const std::vector<std::vector<Vector3>>& rings, bool capEnds) {
  for (size_t r = 0; r + 1 < rings.size(); ++r) {
    const std::vector<Vector3>& a = rings[r];
    const std::vector<Vector3>& b = rings[r + 1];
    const Vector3 centre = (Centre(a) + Centre(b)) * 0.5f;
    // If the ring sizes differ, points past the shorter one are left out.
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
      const size_t j = (i + 1) % n;
      const Vector3 mid = (a[i] + a[j] + b[i] + b[j]) * 0.25f;
      AddQuad(a[i], a[j], b[j], b[i], mid - centre);
    }
  }
  // A cap takes its outward side from the neighbouring ring, so it needs at least two rings.
  if (!capEnds || rings.size() < 2) return;
  for (size_t end : {size_t{0}, rings.size() - 1}) {
    const std::vector<Vector3>& ring = rings[end];
    const Vector3 centre = Centre(ring);
    const Vector3 out = centre - Centre(rings[end == 0 ? 1 : end - 1]);
    for (size_t i = 0; i < ring.size(); ++i) AddTriangle(centre, ring[i], ring[(i + 1) % ring.size()], out);
  }
}

Mesh MeshBuilder::Build() const {
  // Corners that agree in every value are shared: a quad keeps four corners instead of six.
  Mesh mesh;
  mesh.color = mesh_.color;
  // Normal and coordinates are part of the key, so corners at one place on different faces stay
  // apart: a box goes from 36 corners to 24, not to 8.
  std::map<std::array<float, 8>, int> seen;
  for (int index : mesh_.indices) {
    const Vector3 p = mesh_.positions[index], n = mesh_.normals[index];
    // One textured shape is enough for all corners to carry coordinates; otherwise uvs stays
    // empty.
    const Vector2 uv = textured_ ? mesh_.uvs[index] : Vector2{};
    const std::array<float, 8> key{p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y};
    auto [it, added] = seen.emplace(key, static_cast<int>(mesh.positions.size()));
    if (added) {
      mesh.positions.push_back(p);
      mesh.normals.push_back(n);
      if (textured_) mesh.uvs.push_back(uv);
    }
    mesh.indices.push_back(it->second);
  }
  return mesh;
}

}  // namespace engine
