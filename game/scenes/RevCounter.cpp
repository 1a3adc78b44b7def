#include "game/scenes/RevCounter.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/race/NeedleRotation.h"
#include "game/scenes/UiLayout.h"

#include <string>

namespace game {
using namespace engine;

namespace {
// The dial fills the tachometer's place (260 px square); its centre holds the gear, the speed sits in
// its lower half with the unit under it. The needle sweeps 240 degrees, from the lower left through
// the top to the lower right, over the engine's range.
constexpr Vector2 kCentreAnchor{0.5f, 0.5f};
constexpr UiFrame kNeedleFrame{kCentreAnchor, kCentreAnchor, {0.5f, 0.08f}, {0, 0}, {10, 118}};
constexpr UiFrame kHubFrame = Pinned(kCentreAnchor, {0, 0}, {26, 26});
constexpr UiFrame kGearPlace = Pinned(kCentreAnchor, {0, 34}, {1, 1});
constexpr UiFrame kSpeedPlace = Pinned(kCentreAnchor, {0, -40}, {1, 1});
constexpr UiFrame kUnitFrame = Pinned(kCentreAnchor, {0, -82}, {120, 28});
constexpr const char* kDialPicture = "Tachometer_Dial";  // face, rim, a tick every 500 rpm, red from 6,500
constexpr TextStyle kFigureStyle{20, TextAnchor::MiddleCenter, Color{0.85f, 0.87f, 0.9f, 1}};
constexpr float kFigureRadius = 72.0f;  // the thousands, inside the ticks
constexpr Color kNeedleColour{1.0f, 0.28f, 0.16f, 1.0f};
constexpr Color kHubColour{0.85f, 0.86f, 0.9f, 1.0f};
constexpr TextStyle kUnitStyle{20, TextAnchor::MiddleCenter, Color{0.8f, 0.82f, 0.86f, 1}};
constexpr float kMinAngle = 120.0f, kMaxAngle = -120.0f;
constexpr float kMinRpm = 0.0f, kMaxRpm = 8000.0f;
}  // namespace

Object* BuildRevCounter(const std::string& name) {
  Object* root = Object::Create(name);
  Place(root, Spanning({0, 0}, {1, 1}));
  auto* dial = root->AddComponent<Image>();
  dial->sprite = Sprite(kDialPicture, {256, 256});
  dial->raycastTarget = false;
  // The engine speed in thousands, where the needle points at it.
  for (int thousands = 0; thousands * 1000 <= static_cast<int>(kMaxRpm); ++thousands) {
    // The needle's turn is from straight up.
    const float degrees = 90.0f + NeedleRotation::NeedleAngle(thousands * 1000.0f, kMinAngle, kMaxAngle, kMinRpm, kMaxRpm);
    const Vector2 at{kFigureRadius * Mathf::CosDeg(degrees), kFigureRadius * Mathf::SinDeg(degrees)};
    Label(root, "Figure" + std::to_string(thousands), Pinned(kCentreAnchor, at, {30, 24}), kFigureStyle)->text =
        std::to_string(thousands);
  }
  auto* rev = root->AddComponent<NeedleRotation>();
  auto* needle = Widget<Image>(root, "Needle", kNeedleFrame);
  needle->color = kNeedleColour;
  needle->raycastTarget = false;
  Widget<Image>(root, "Hub", kHubFrame)->color = kHubColour;
  rev->needle = needle->transform();
  rev->KMHPos = Child(root, "KMHPos");
  Place(rev->KMHPos.get(), kSpeedPlace);
  rev->GearPos = Child(root, "GearPos");
  Place(rev->GearPos.get(), kGearPlace);
  rev->KMHtext = Label(root, "KMHtext", kUnitFrame, kUnitStyle);
  rev->minAngle = kMinAngle;
  rev->maxAngle = kMaxAngle;
  rev->minEngineRotation = kMinRpm;
  rev->maxEngineRotation = kMaxRpm;
  rev->speedSize = 48;
  rev->gearSize = 44;
  return root;
}

}  // namespace game
