// "Garage_Scene": the garage anchors in their two orders, the garage camera with its orbit controller,
// the long-lived managers (garage manager, player data, screen fader, audio manager with the music,
// text table), which survive every later load, and the keyboard controls with their two lines at the
// bottom of the screen.
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/camera/Camera.h"
#include "engine/camera/OrbitCameraController.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/math/Color.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/VehicleSettings.h"
#include "game/core/CarDefinition.h"
#include "game/core/PlayerData.h"
#include "game/core/RecordStore.h"
#include "game/devoptions/DebugOptions.h"
#include "game/devoptions/DebugOptionsPanel.h"
#include "game/frontend/AudioManager.h"
#include "game/frontend/FadeOut.h"
#include "game/frontend/GameSounds.h"
#include "game/frontend/FaderManager.h"
#include "game/frontend/LocManager.h"
#include "game/garage/GameManager.h"
#include "game/garage/GarageKeyboardControls.h"
#include "game/garage/GarageTaps.h"
#include "game/loading/Loading.h"
#include "game/race/PlayerDataRaceLink.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/GameTemplateNames.h"
#include "game/scenes/GarageScreen.h"
#include "game/scenes/UiLayout.h"
#include "game/visuals/Showroom.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace game {
using namespace engine;

namespace {
// Every car in display and load order; the bonus car last.
const char* const kCarOrder[] = {"ALDA", "LUMA", "CORO", "BREN", "IVRA", "DAVI", "GOLA",
                                 "ESKO", "MIRO", "KELO", "JOLT", "HUXE", "OSKA"};
// One slot per car and one spare, on an arc facing the camera, browsed left to right. The places are
// 3.6 m apart: the selected car turning on its podium (4.4 m long) clears its neighbours.
constexpr int kAnchorCount = 14;
constexpr float kArcRadius = 20.6f;
constexpr float kArcStepDegrees = 10.0f;
// New cars fill the middle of the arc first, then alternate outwards.
const int kAddOrder[kAnchorCount] = {6, 7, 5, 8, 4, 9, 3, 10, 2, 11, 1, 12, 0, 13};

constexpr float kOrbitMinDistance = 4.0f;
constexpr float kOrbitMaxDistance = 9.0f;
// The distances frame a car on a 16:9 screen; narrower ones stand further back.
constexpr float kAuthoredAspect = 16.0f / 9.0f;
const Vector3 kCameraStart{0, 2.5f, -9.0f};

// The fader's layers cover the whole screen; a loading message reads in its middle. Canvas orders: the
// racing HUD draws at 10, the loading screen above it.
constexpr int kFrontLayerOrder = 100;
constexpr int kBackLayerOrder = 5;
constexpr UiFrame kFadeLayerFrame = Spanning({0, 0}, {1, 1});
constexpr UiFrame kLoadingTextFrame = Pinned({0.5f, 0.5f}, {0, 0}, {900, 80});
constexpr TextStyle kLoadingTextStyle{36, TextAnchor::MiddleCenter, Color(1, 1, 1, 1)};

// The keyboard's selection line and key hint sit above the garage screen's car bar, under the fader.
constexpr int kKeysCanvasOrder = 20;
constexpr Vector2 kBottom{0.5f, 0};
constexpr UiFrame kSelectionLineFrame = Pinned(kBottom, {0, 184}, {1000, 44});
constexpr UiFrame kKeysHintFrame = Pinned(kBottom, {0, 144}, {1000, 32});
constexpr TextStyle kSelectionLineStyle{30, TextAnchor::MiddleCenter, Color(1, 1, 1, 1)};
constexpr TextStyle kKeysHintStyle{22, TextAnchor::MiddleCenter, Color(0.78f, 0.8f, 0.84f, 1)};

std::vector<Ref<Transform>> BuildAnchors() {
  Object* root = Object::Create("CarAnchors");
  std::vector<Ref<Transform>> anchors;
  for (int i = 0; i < kAnchorCount; ++i) {
    Object* anchor = Child(root, "CarAnchor" + std::to_string(i));
    const float degrees = (i - (kAnchorCount - 1) * 0.5f) * kArcStepDegrees;
    const float radians = degrees * 3.14159265f / 180.0f;
    anchor->transform()->SetPosition({kArcRadius * std::sin(radians), 0, kArcRadius * (1 - std::cos(radians))});
    // Each car faces the centre of the arc's circle, where the camera starts out.
    anchor->transform()->SetRotation(Quaternion::Euler(0, degrees + 180.0f, 0));
    anchors.emplace_back(anchor->transform());
  }
  return anchors;
}

void BuildCamera() {
  Object* camera = Object::Create("Main Camera");
  camera->SetTag(Camera::kMainCameraTag);
  camera->transform()->SetPosition(kCameraStart);
  camera->AddComponent<Camera>()->backgroundColor = Color(0.05f, 0.055f, 0.07f, 1);
  auto* orbit = camera->AddComponent<OrbitCameraController>();
  orbit->minDistance = kOrbitMinDistance;
  orbit->maxDistance = kOrbitMaxDistance;
  orbit->authoredAspect = kAuthoredAspect;
  camera->AddComponent<GarageTaps>();
}

void BuildFader(Object* parent) {
  Object* root = Child(parent, "Fader");
  root->AddComponent<Canvas>()->sortingOrder = kFrontLayerOrder;
  auto* fader = root->AddComponent<FaderManager>();
  fader->playFlashSound = [] { AudioManager::PlayFlash(); };
  // The back layer dims what lies behind the user interface (a race at pause and at the results), so it
  // draws beneath the racing HUD while the front layer covers everything.
  Object* back = Child(root, "BackLayer");
  Place(back, kFadeLayerFrame);
  auto* backCanvas = back->AddComponent<Canvas>();
  backCanvas->overrideSorting = true;
  backCanvas->sortingOrder = kBackLayerOrder;
  fader->fadeImageBack = Widget<Image>(back, "FadeBack");
  fader->fadeImageFront = Widget<Image>(root, "FadeFront");
  fader->whiteImage = Widget<Image>(root, "Flash");
  fader->loadingText = Widget<Text>(root, "LoadingText");
  Place(fader->loadingText->gameObject(), kLoadingTextFrame);
  Dress(fader->loadingText.get(), kLoadingTextStyle);
  // It stays over the middle of the screen on the top layer: it must not take the clicks meant for the
  // panels beneath it (the pause menu's buttons).
  fader->loadingText->raycastTarget = false;
  // Every layer waits clear and switched off until an operation shows it (the fader's own start fades
  // the front layer in from black); the fade layers are black, the flash white.
  const std::pair<Image*, Color> layers[] = {{fader->fadeImageBack.get(), Color(0, 0, 0, 0)},
                                             {fader->fadeImageFront.get(), Color(0, 0, 0, 0)},
                                             {fader->whiteImage.get(), Color(1, 1, 1, 0)}};
  for (auto [layer, color] : layers) {
    Place(layer->gameObject(), kFadeLayerFrame);
    layer->color = color;
    layer->gameObject()->AddComponent<FadeOut>();
    layer->gameObject()->SetActive(false);
  }
}

// Its own root, so it goes with the garage when a race loads.
void BuildKeyboardControls() {
  Object* root = Object::Create("GarageKeys");
  root->AddComponent<Canvas>()->sortingOrder = kKeysCanvasOrder;
  root->AddComponent<CanvasScaler>()->referenceResolution = {1280, 720};  // the garage screen's own
  auto* keys = root->AddComponent<GarageKeyboardControls>();
  keys->selectionText = Label(root, "SelectionLine", kSelectionLineFrame, kSelectionLineStyle);
  keys->hintText = Label(root, "KeysHint", kKeysHintFrame, kKeysHintStyle);
}

void BuildPlayerData(Object* parent) {
  auto* data = Child(parent, "PlayerData")->AddComponent<PlayerData>();
  const RecordStore& records = RecordStore::Game();
  data->myParams = records.FindParams("GlobalGameParams_MY");
  data->idParams = records.FindParams("GlobalGameParams_ID");
  PlayerDataLinks& links = data->links;
  links.validCarDefinitions = [] {
    return GameManager::instance ? GameManager::instance->validCarDef : std::vector<const CarDefinition*>{};
  };
  links.validateCarScanned = [](const std::string& carID, int32_t anchorIndex) {
    if (!GameManager::instance) return;
    GameManager::instance->carScanned = carID;
    GameManager::instance->ValidateCarScanned(anchorIndex);
  };
  LinkRaceOutcome(links);
  links.alwaysCreateGhost = [] { return DebugOptions::Current().alwaysCreateGhost; };
  links.loadingScreenPresent = [] { return Loading::instance != nullptr; };
  links.setControllerType = [](VehicleControllerType type) {
    VehicleSettings::Instance().controllerType =
        type == VehicleControllerType::Keyboard ? ControllerType::Keyboard : ControllerType::Mobile;
  };
  links.setMobileControllerType = [](int32_t type) {
    if (type >= 1 && type <= 4) VehicleSettings::Instance().mobileController = static_cast<MobileController>(type);
  };
}

void BuildAudio(Object* parent) {
  Object* root = Child(parent, "AudioManager");
  auto* effects = root->AddComponent<AudioSource>();
  effects->playOnAwake = false;
  auto* audio = root->AddComponent<AudioManager>();
  audio->UseMixer(GameMixer::Make());
  audio->validSound = AudioClipLibrary::Find(GameSounds::kValid);
  audio->backSound = AudioClipLibrary::Find(GameSounds::kBack);
  audio->slideSound = AudioClipLibrary::Find(GameSounds::kSlide);
  audio->flashSound = AudioClipLibrary::Find(GameSounds::kFlash);
  audio->garageMusic = AudioClipLibrary::Find(GameSounds::kGarageMusic);
  audio->raceMusic = AudioClipLibrary::Find(GameSounds::kRaceMusic);
  audio->selectedCarStartSound = [] {
    const CarDefinition* car = GameManager::instance ? GameManager::instance->SelectedCarDefinition() : nullptr;
    return car ? car->carStartSound : std::string();
  };

  // The music plays from its own object under the manager's: it survives every load with it, and goes
  // with a duplicate manager (the garage loaded again) instead of playing a second tune beside the
  // first. The manager starts it on entering the garage.
  auto* music = Child(root, AudioManager::kMusicObjectName)->AddComponent<AudioSource>();
  music->clip = audio->garageMusic;
  music->loop = true;
  music->playOnAwake = false;
  music->volume = AudioManager::kGarageMusicLevel;
  music->outputAudioMixerGroup = audio->musicAudioGroup;
}

void BuildGameManager(Object* parent, const std::vector<Ref<Transform>>& anchors) {
  auto* manager = Child(parent, "GameManager")->AddComponent<GameManager>();
  const RecordStore& records = RecordStore::Game();
  for (const char* id : kCarOrder) {
    if (const CarDefinition* car = records.FindCarByID(id)) {
      manager->validCarDef.push_back(car);
    } else {
      Log::Error("Garage: no car record for {}", id);
    }
  }
  manager->carAnchors = anchors;
  for (int slot : kAddOrder) manager->carAnchorsAddOrder.push_back(anchors[slot]);
  manager->hiddenNova = kHiddenNovaTemplate;
  manager->carUnlockTextTemplate = kCarUnlockTextTemplate;
  manager->CinematicCamera = kCinematicCameraTemplate;
  manager->reapplyVolumes = [] {
    if (AudioManager::instance) AudioManager::instance->GetVolumes();
  };
  manager->startDebugPanel = StartDebugOptionsPanel;
}
}  // namespace

void BuildGarageScene() {
  const std::vector<Ref<Transform>> anchors = BuildAnchors();
  BuildCamera();
  BuildShowroom(anchors);
  // The managers share one root; the garage manager makes it survive every later load. Created in
  // this order so the car list is in place when the player data loads.
  Object* managers = Object::Create("GarageManagers");
  BuildGameManager(managers, anchors);
  BuildPlayerData(managers);
  BuildFader(managers);
  BuildAudio(managers);
  Child(managers, "LocManager")->AddComponent<LocManager>();
  BuildKeyboardControls();
  BuildGarageScreen();
}

}  // namespace game
