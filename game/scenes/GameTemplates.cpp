// The game's templates: per car its garage model, drivable car, ghost and rev counter (named as the
// car records name them), the bonus-car placeholder, the floating unlock text, the intro camera rig,
// and one track model per file under assets/tracks.
#include "engine/camera/Camera.h"
#include "engine/core/Object.h"
#include "engine/core/PrefabRegistry.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/ModelFilter.h"
#include "engine/render/Renderer.h"
#include "engine/storage/Folders.h"
#include "engine/ui/Image.h"
#include "engine/vehicle/VehiclePhysics.h"
#include "game/core/CarDefinition.h"
#include "game/core/RecordStore.h"
#include "game/driving/AICarController.h"
#include "game/driving/CarCameraSetup.h"
#include "game/driving/PlayerCarController.h"
#include "game/garage/CarCusto.h"
#include "game/garage/UnlockableCar.h"
#include "game/race/RaceCarSounds.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/GameTemplateNames.h"
#include "game/race/IntroCamera.h"
#include "game/scenes/RevCounter.h"
#include "game/track/TrackModelObject.h"
#include "game/traffic/GhostPlayer.h"
#include "game/visuals/CarModelView.h"
#include "game/visuals/TrackDressing.h"

namespace game {
using namespace engine;

namespace {
constexpr const char* kChromeMaterial = "Chrome";  // body material 0; the paint is material 1
constexpr int kPaintMaterial = 1;
constexpr const char* kGhostMaterial = "GhostGlass";
constexpr const char* kSilhouetteMaterial = "Silhouette";
// The bonus car's model, shown dark until it is revealed.
constexpr const char* kBonusCarModel = "NOVA";

void RegisterMaterials(const CarDefinition& car) {
  for (const CarPaint& paint : car.carPaints) {
    MaterialLibrary::Register(paint.garagePaintMat, paint.uiColor);
    MaterialLibrary::Register(paint.racePaintMat, paint.uiColor);
  }
}
// The box a garage model is tapped through.
const Vector3 kGarageTapBox{1.9f, 1.4f, 4.4f};

void AddTapBox(Object* model) {
  auto* box = model->AddComponent<BoxCollider>();
  box->SetSize(kGarageTapBox);
  box->SetCenter({0, kGarageTapBox.y * 0.5f, 0});
}

// The body below a car's root: its renderer and its paint handling.
CarCusto* AddBody(Object* root, const CarDefinition& car, PilotType pilot, bool minimap) {
  Object* body = Object::Create("Body");
  body->transform()->SetParent(root->transform(), false);
  auto* mesh = body->AddComponent<MeshRenderer>();
  mesh->materials = {kChromeMaterial, car.carPaints.empty() ? "" : car.carPaints[0].garagePaintMat};
  AttachCarModel(body, car.ID, root->GetComponent<VehiclePhysics>(), true);
  auto* custo = body->AddComponent<CarCusto>();
  custo->carDefRef = &car;
  custo->mesh = mesh;
  custo->materialID = kPaintMaterial;
  custo->pilotType = pilot;
  custo->ghostMat = kGhostMaterial;
  if (minimap) {
    Object* marker = Object::Create("MinimapMarker");
    marker->transform()->SetParent(body->transform(), false);
    marker->transform()->SetLocalPosition({0, 10, 0});
    custo->minimapRenderer = marker->AddComponent<SpriteRenderer>();
    custo->minimapRenderer->sprite = "MinimapDot";
    Object* border = Object::Create("MinimapBorder");
    border->transform()->SetParent(body->transform(), false);
    border->transform()->SetLocalPosition({0, 9.9f, 0});
    custo->minimapRendererBorder = border->AddComponent<SpriteRenderer>();
    custo->minimapRendererBorder->sprite = "MinimapDotBorder";
  }
  return custo;
}

void RegisterCarTemplates(const CarDefinition& car) {
  const CarDefinition* definition = &car;
  RegisterMaterials(car);
  // The garage model: the car's paint and taps, on its anchor.
  PrefabRegistry::Register(car.garageTemplate, [definition] {
    Object* root = Object::Create(definition->garageTemplate);
    auto* mesh = root->AddComponent<MeshRenderer>();
    mesh->materials = {kChromeMaterial, definition->carPaints.empty() ? "" : definition->carPaints[0].garagePaintMat};
    // The model on a child of its own, which the showroom turns while the car is selected.
    Object* model = Object::Create("Model");
    model->transform()->SetParent(root->transform(), false);
    AttachCarModel(model, definition->ID, nullptr, false);
    auto* custo = root->AddComponent<CarCusto>();
    custo->carDefRef = definition;
    custo->mesh = mesh;
    custo->materialID = kPaintMaterial;
    AddTapBox(root);
    return root;
  });
  // The race car: physics, both drivers (the launch removes the one it does not need) and its camera
  // set-up; the body with the paint and the minimap marker below.
  PrefabRegistry::Register(car.driveTemplate, [definition] {
    Object* root = Object::Create(definition->driveTemplate);
    root->SetLayer(Layers::Car);
    // The car's handling comes from its performance rating, as the track's lane speeds do.
    root->AddComponent<VehiclePhysics>()->tuning = VehicleTuning::FromPerformance(definition->performance);
    root->AddComponent<PlayerCarController>();
    root->AddComponent<AICarController>();
    root->AddComponent<CarCameraSetup>();
    AddRaceCarSounds(root, definition->ID);
    AddBody(root, *definition, PilotType::player, true);
    return root;
  });
  // The ghost: the replayed run in see-through paint; also the garage's locked preview.
  PrefabRegistry::Register(car.ghostTemplate, [definition] {
    Object* root = Object::Create(definition->ghostTemplate);
    root->SetTag(kGhostTag);
    root->AddComponent<GhostPlayer>();
    AddBody(root, *definition, PilotType::ghost, false);
    return root;
  });
  if (!car.tachometer.empty() && !PrefabRegistry::Has(car.tachometer)) {
    PrefabRegistry::Register(car.tachometer, [definition] { return BuildRevCounter(definition->tachometer); });
  }
}
}  // namespace

void RegisterGameTemplates() {
  MaterialLibrary::Register(kChromeMaterial, Color{0.8f, 0.8f, 0.85f, 1});
  MaterialLibrary::Register(kGhostMaterial, Color{0.55f, 0.8f, 1.0f, 0.38f});
  MaterialLibrary::Register(kSilhouetteMaterial, Color{0.07f, 0.08f, 0.1f, 1});
  for (const CarDefinition* car : RecordStore::Game().Cars()) RegisterCarTemplates(*car);

  // The bonus car's locked silhouette: looked at, never selected.
  PrefabRegistry::Register(kHiddenNovaTemplate, [] {
    Object* root = Object::Create(kHiddenNovaTemplate);
    root->AddComponent<MeshRenderer>()->materials = {kSilhouetteMaterial};
    AttachCarModel(root, kBonusCarModel, nullptr, false)->silhouette = true;
    root->AddComponent<CarCusto>()->playable = false;
    root->AddComponent<UnlockableCar>();
    AddTapBox(root);
    return root;
  });
  PrefabRegistry::Register(kCarUnlockTextTemplate, [] {
    Object* root = Object::Create(kCarUnlockTextTemplate);
    root->AddComponent<TextMesh>();
    return root;
  });
  // The intro camera rig; its camera stays off until the intro runs it.
  PrefabRegistry::Register(kCinematicCameraTemplate, [] {
    Object* root = Object::Create(kCinematicCameraTemplate);
    Object* lens = Object::Create("IntroCamera");
    lens->transform()->SetParent(root->transform(), false);
    lens->transform()->SetLocalPosition({0, 3, -8});
    lens->AddComponent<Camera>()->SetEnabled(false);
    auto* rig = root->AddComponent<IntroCameraRig>();
    rig->lens = lens->transform();
    root->AddComponent<CinematicIntroBehaviour>();
    return root;
  });
  // Each track model object gets its traffic and its dressing (the model drawn for it).
  RegisterTrackModelPrefabs(Folders::AssetsPath() / "tracks", [traffic = RegisterRaceTraffic()](Object& track) {
    if (traffic) traffic(track);
    DressTrack(&track, track.name());
  });
}

}  // namespace game
