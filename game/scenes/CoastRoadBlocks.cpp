// The coast road's road blocks: striped barriers across the road at a few interfaces of its track
// model, behind the start and beyond the finishes of its challenges, under "Blockers_Race", with their
// solid boxes under "BlockersColliderParent" in the same order. At the spawn the race raises those off
// the challenge's route (RouteRoadBlocks); the rest stay down.
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Renderer.h"
#include "game/race/RouteRoadBlocks.h"
#include "game/scenes/GameScenes.h"
#include "game/track/RaceTrackManager.h"
#include "game/track/RoadBlock.h"
#include "game/track/RoadBlocksManager.h"

#include <string>

namespace game {
using namespace engine;

namespace {
// Where the blocks stand: counted back from the start, and the interfaces past the finishes (237,
// 300 and 400) plus a run-off of some 300 m.
constexpr int kBehindStart = 6;
constexpr int kBeyondFinishes[] = {270, 330, 430};
constexpr int kStripes = 8;                // boards across the road, red and white in turn
constexpr float kBoardHeight = 0.35f;      // metres
constexpr float kBoardThickness = 0.12f;
constexpr float kLowerBoard = 0.45f, kUpperBoard = 1.0f;  // board centres above the road
constexpr Vector3 kPostSize{0.2f, 1.3f, 0.2f};
constexpr float kColliderHeight = 1.6f;
constexpr float kColliderThickness = 0.8f;
constexpr float kColliderOverhang = 1.0f;  // metres beyond each edge of the road

Object* Part(const std::string& name, Transform* parent, const Vector3& at, const Vector3& size, const char* material) {
  Object* o = Object::Create(name);
  o->transform()->SetParent(parent, false);
  o->transform()->SetLocalPosition(at);
  o->transform()->SetLocalScale(size);
  o->AddComponent<MeshRenderer>()->materials = {material};
  return o;
}

void Block(Transform* blocks, Transform* colliders, const RaceTrackManager_TrackInterface& at, int index) {
  const float width = at.width();
  Object* block = Object::Create("RoadBlock " + std::to_string(index));
  block->transform()->SetParent(blocks, false);
  block->transform()->SetPositionAndRotation(at.position(), at.rotation());
  block->AddComponent<RoadBlock>()->interfaceIndex = index;
  const float stripe = width / kStripes;
  for (float height : {kLowerBoard, kUpperBoard}) {
    for (int i = 0; i < kStripes; ++i) {
      const float x = -width / 2 + stripe * (static_cast<float>(i) + 0.5f);
      Part("Board", block->transform(), {x, height, 0}, {stripe, kBoardHeight, kBoardThickness}, i % 2 == 0 ? "#D23C28" : "#F2F2F2");
    }
  }
  for (float side : {-1.0f, 1.0f}) {
    Part("Post", block->transform(), {side * (width / 2 + kPostSize.x), kPostSize.y / 2, 0}, kPostSize, "#5A5A5A");
  }

  Object* solid = Object::Create("RoadBlockCollider " + std::to_string(index));
  solid->transform()->SetParent(colliders, false);
  solid->transform()->SetPositionAndRotation(at.position(), at.rotation());
  BoxCollider* box = solid->AddComponent<BoxCollider>();
  box->SetSize({width + 2 * kColliderOverhang, kColliderHeight, kColliderThickness});
  box->SetCenter({0, kColliderHeight / 2, 0});
}
}  // namespace

void BuildCoastRoadBlocks() {
  Object* blocks = Object::Create("Blockers_Race");
  Object* colliders = Object::Create("BlockersColliderParent");
  if (const RaceTrackManager* ring = CoastRing()) {
    const int n = ring->GetInterfaceCount();
    Block(blocks->transform(), colliders->transform(), *ring->GetInterface(n - kBehindStart), n - kBehindStart);
    for (int i : kBeyondFinishes) {
      if (i < n) Block(blocks->transform(), colliders->transform(), *ring->GetInterface(i), i);
    }
  }
  Object* manager = Object::Create("RoadBlocks");
  manager->AddComponent<RoadBlocksManager>();
  manager->AddComponent<RouteRoadBlocks>();
}

}  // namespace game
