#pragma once
// Builds meshes from simple shapes for the art tools: triangles and quads with a face normal each
// (a faceted look that reads well at a distance and costs nothing), boxes, cylinders and lofts through
// rings of points. Picture coordinates are kept when any shape gave them.
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Mesh.h"

#include <vector>

namespace engine {

class MeshBuilder {
 public:
  // The face normal is the one of the two sides that points along `outward` (any vector on the
  // visible side of the face).
  void AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& outward);
  void AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& outward, Vector2 ua, Vector2 ub,
                   Vector2 uc);
  // Corners in order around the quad.
  void AddQuad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Vector3& outward);
  void AddQuad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Vector3& outward,
               Vector2 ua, Vector2 ub, Vector2 uc, Vector2 ud);
  // An axis-aligned box (turned by `rotation` about its centre).
  void AddBox(const Vector3& centre, const Vector3& size, const Quaternion& rotation = Quaternion::identity);
  // A closed cylinder along the x axis: `segments` sides, centre of its middle at `centre`.
  void AddCylinderX(const Vector3& centre, float radius, float width, int segments);
  // A cylinder standing on y from `base`, optionally narrowing to `topRadius` (a cone when 0).
  void AddCylinderY(const Vector3& base, float radius, float topRadius, float height, int segments);
  // Joins consecutive rings (each the same number of points, in the same turning order) with quads
  // facing away from each ring's centre; with `capEnds`, closes the first and last rings with fans.
  void AddLoft(const std::vector<std::vector<Vector3>>& rings, bool capEnds);

  bool empty() const { return mesh_.indices.empty(); }
  Mesh Build() const;

 private:
  void Corner(const Vector3& p, const Vector3& n, Vector2 uv);
  Mesh mesh_;
  bool textured_ = false;
};

}  // namespace engine
