// The coast road's streamed scenes. The road's surface and walls stay whole with the track model (the
// opponent and the traffic drive far from the player and need their ground), and the race scene
// streams what is drawn beside it: the road is cut into portions of about a kilometre, scenes
// "SeaRoad_01" … with the roadside posts of their stretch and an RTPortion whose gates (trigger boxes
// across the road at both ends) tell the streaming manager where the player is; "SeaRoad_CORE" holds
// what stays for the whole race; and the hamlets beside the road, scenes "SeaRoad_Scenery_01" …, come
// and go by distance. (The prefix keeps clear of "Coast" and "Circuit", which name race scenes.)
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Renderer.h"
#include "engine/storage/Folders.h"
#include "game/scenes/GameScenes.h"
#include "game/streaming/NonLinearRaceLoading.h"
#include "game/streaming/RTLManager.h"
#include "game/streaming/RTPortion.h"
#include "game/track/RaceTrackManager.h"
#include "game/track/TrackModelFile.h"
#include "game/art/TrackArt.h"
#include "game/visuals/HamletHouses.h"
#include "game/visuals/TrackDressing.h"

#include <fmt/format.h>

#include <iterator>
#include <memory>
#include <string>

namespace game {
using namespace engine;

namespace {
constexpr const char* kCoastTrackModel = "CoastRoad_ManagerA";
constexpr int kInterfacesPerPortion = 100;  // about a kilometre
// Each portion shows whole stretches of the road's dressing.
static_assert(kInterfacesPerPortion % art::kSectionsPerStretch == 0);
constexpr int kPostSpacing = 5;             // interfaces between roadside posts
constexpr float kPostOffset = 1.5f;         // metres beyond the road's edge
constexpr Vector3 kPostSize{0.3f, 1.2f, 0.3f};
constexpr float kGateLength = 6.0f;         // metres along the road
constexpr float kGateHeight = 8.0f;
constexpr int kInterfacesPerHamlet = 180;  // one hamlet every ~1.8 km
constexpr float kHamletOffset = 30.0f;     // metres beside the road
constexpr Vector3 kHamletVolume{60, 20, 60};
}  // namespace

const RaceTrackManager* CoastRing() {
  static std::unique_ptr<RaceTrackManager> ring = [] {
    auto model = std::make_unique<RaceTrackManager>();
    TrackModelFeatures features;
    if (!TrackModelFile::Load(Folders::AssetsPath() / "tracks" / (std::string(kCoastTrackModel) + ".json"), *model, features)) {
      Log::Error("The coast road's streamed scenes have no track model to follow");
      model.reset();
    }
    return model;
  }();
  return ring.get();
}

namespace {

int PortionCount(const RaceTrackManager& ring) { return std::max(1, ring.GetInterfaceCount() / kInterfacesPerPortion); }
std::string PortionID(int index) { return fmt::format("{:02}", index + 1); }
// Interfaces [first, last] of portion index (the last portion takes the remainder).
std::pair<int, int> PortionSpan(const RaceTrackManager& ring, int index) {
  const int first = index * kInterfacesPerPortion;
  const int last = index + 1 == PortionCount(ring) ? ring.GetInterfaceCount() - 1 : first + kInterfacesPerPortion - 1;
  return {first, last};
}

Object* Box(const std::string& name, Transform* parent, const Vector3& position, const Quaternion& rotation,
            const Vector3& size, const char* material) {
  Object* o = Object::Create(name);
  o->transform()->SetParent(parent, false);
  o->transform()->SetPositionAndRotation(position, rotation);
  o->transform()->SetLocalScale(size);
  o->AddComponent<MeshRenderer>()->materials = {material};
  return o;
}

void Gate(Transform* portion, const RaceTrackManager_TrackInterface& at, const std::string& name) {
  Object* gate = Object::Create(name);
  gate->SetLayer(Layers::IgnoreRaycast);
  gate->transform()->SetParent(portion, false);
  gate->transform()->SetPositionAndRotation(at.position(), at.rotation());
  BoxCollider* box = gate->AddComponent<BoxCollider>();
  box->SetIsTrigger(true);
  box->SetSize({at.width() + 4.0f, kGateHeight, kGateLength});
  box->SetCenter({0, kGateHeight / 2 - 1.0f, 0});
  gate->AddComponent<RTPortionVolume>();
}

void BuildPortion(int index) {
  const RaceTrackManager* ring = CoastRing();
  if (!ring) return;
  const int count = PortionCount(*ring);
  Object* root = Object::Create("Portion " + PortionID(index));
  auto* portion = root->AddComponent<RTPortion>();
  portion->ID = PortionID(index);
  portion->stdNextPortionID = PortionID((index + 1) % count);  // the road is a ring
  portion->stdPrevPortionID = PortionID((index + count - 1) % count);
  const auto [first, last] = PortionSpan(*ring, index);
  DressPortion(root->transform(), kCoastTrackModel, first, last);
  Gate(root->transform(), *ring->GetInterface(first), "Gate In");
  Gate(root->transform(), *ring->GetInterface(last), "Gate Out");
  for (int i = first; i <= last; i += kPostSpacing) {
    const RaceTrackManager_TrackInterface& at = *ring->GetInterface(i);
    const Vector3 right = at.rotation() * Vector3::right;
    const float side = at.width() / 2 + kPostOffset;
    const Vector3 up = Vector3::up * (kPostSize.y / 2);
    Box("Post L " + std::to_string(i), root->transform(), at.position() - right * side + up, at.rotation(), kPostSize, "#F2F2F2");
    Box("Post R " + std::to_string(i), root->transform(), at.position() + right * side + up, at.rotation(), kPostSize, "#D23C28");
  }
}

int HamletCount(const RaceTrackManager& ring) { return ring.GetInterfaceCount() / kInterfacesPerHamlet; }
std::string HamletScene(int index) { return fmt::format("SeaRoad_Scenery_{:02}", index + 1); }
Vector3 HamletPlace(const RaceTrackManager& ring, int index, Quaternion& rotation) {
  const RaceTrackManager_TrackInterface& at = *ring.GetInterface(index * kInterfacesPerHamlet + kInterfacesPerHamlet / 2);
  rotation = at.rotation();
  return at.position() + (at.rotation() * Vector3::right) * (at.width() / 2 + kHamletOffset);
}

void BuildHamlet(int index) {
  const RaceTrackManager* ring = CoastRing();
  if (!ring) return;
  Quaternion rotation;
  const Vector3 centre = HamletPlace(*ring, index, rotation);
  Object* root = Object::Create("Hamlet " + std::to_string(index + 1));
  root->transform()->SetPositionAndRotation(centre, rotation);
  // A loose cluster facing the road (on the hamlet's -x side), the kinds turning from one hamlet to
  // the next.
  const HouseSpot spots[] = {{{-6, 0, -18}, 84, 0}, {{-4, 0, -4}, 92, 1}, {{-7, 0, 10}, 88, 2},
                             {{8, 0, -12}, 95, 3},  {{10, 0, 4}, 80, 0},  {{6, 0, 18}, 100, 1}};
  std::vector<HouseSpot> placed(std::begin(spots), std::end(spots));
  for (HouseSpot& spot : placed) {
    spot.kind += index;
    // On the slope: the road turns right round its loop, so its right side is the land rising inland.
    spot.position.y = art::CoastInlandHeight(0.0f, kHamletOffset + spot.position.x);
  }
  BuildHamletHouses(root->transform(), placed);
}
}  // namespace

void RegisterCoastStreaming() {
  if (SceneManager::IsRegistered("SeaRoad_CORE")) return;  // by an earlier coast race
  SceneManager::RegisterScene("SeaRoad_CORE", -1, [](Scene&) { Object::Create("SeaRoad Core"); });
  const RaceTrackManager* ring = CoastRing();
  if (!ring) return;
  for (int i = 0; i < PortionCount(*ring); ++i) {
    SceneManager::RegisterScene("SeaRoad_" + PortionID(i), -1, [i](Scene&) { BuildPortion(i); });
  }
  for (int i = 0; i < HamletCount(*ring); ++i) {
    SceneManager::RegisterScene(HamletScene(i), -1, [i](Scene&) { BuildHamlet(i); });
  }
}

void BuildCoastStreaming() {
  Object* manager = Object::Create("RTLManager");
  auto* streaming = manager->AddComponent<RTLManager>();
  streaming->raceTrackID = "SeaRoad";
  // The road's dressing comes and goes with the portions.
  manager->AddComponent<StreamedTrackDressing>()->trackName = kCoastTrackModel;
  const RaceTrackManager* ring = CoastRing();
  if (!ring) return;
  Object* scenery = Object::Create("NonLinearRaceLoading");
  for (int i = 0; i < HamletCount(*ring); ++i) {
    Quaternion rotation;
    const Vector3 at = HamletPlace(*ring, i, rotation);
    Object* volume = Object::Create(HamletScene(i));
    volume->SetLayer(Layers::IgnoreRaycast);
    volume->transform()->SetParent(scenery->transform(), false);
    volume->transform()->SetPositionAndRotation(at, rotation);
    BoxCollider* box = volume->AddComponent<BoxCollider>();
    box->SetIsTrigger(true);
    box->SetSize(kHamletVolume);
  }
  scenery->AddComponent<NonLinearRaceLoading>();
}

}  // namespace game
