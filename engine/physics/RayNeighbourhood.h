#pragma once
// What a ray cast again and again from nearly the same place (a car's wheel probes, every step) keeps
// between its casts: for a triangle mesh it meets, the mesh's triangles within a few metres of the
// ray. A cast then tries those instead of walking the mesh's whole tree. It finds what the walk finds,
// bit for bit: the same triangles are tried, in the tree's order, with the same sums; only the
// triangles far from the ray are no longer looked at. Meshes of another kind are walked as before.
#include <memory>

namespace engine {

class RayNeighbourhood {
 public:
  RayNeighbourhood();
  ~RayNeighbourhood();
  RayNeighbourhood(const RayNeighbourhood&) = delete;
  RayNeighbourhood& operator=(const RayNeighbourhood&) = delete;

  // Casts so far, and those that had to gather their triangles anew (for benchmarks and tests).
  long casts() const;
  long gatherings() const;

  struct Patches;
  Patches& patches() { return *patches_; }

 private:
  std::unique_ptr<Patches> patches_;
};

}  // namespace engine
