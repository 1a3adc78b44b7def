// "Loading": the loading screen between the garage and a race, with its widgets and pictures.
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/loading/Loading.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/UiLayout.h"

#include <string>

namespace game {
using namespace engine;

namespace {
const char* const kVariants[] = {"A", "B", "C", "D", "TestDrive"};

// The screen's layout, authored at 1280 x 720: the challenge at the top left under its icon, the
// description and scores down the left side, the minimap on the right, the percentage (then the
// invitation) at the bottom centre.
// The race scene (and its HUD) loads beneath this screen, which stays on top of it until it closes
// (the garage fader, at 100, still covers it).
constexpr int kCanvasOrder = 50;
constexpr Vector2 kTopLeft{0, 1}, kBottomLeft{0, 0}, kRight{1, 0.5f}, kBottom{0.5f, 0};
constexpr UiFrame kBackgroundFrame = Spanning({0, 0}, {1, 1});
constexpr UiFrame kIconFrame = Pinned(kTopLeft, {48, -40}, {128, 128});  // resized to its picture
constexpr UiFrame kChallengeNameFrame = Pinned(kTopLeft, {200, -40}, {640, 60});
constexpr UiFrame kTrackNameFrame = Pinned(kTopLeft, {200, -104}, {640, 64});
constexpr UiFrame kDescriptionFrame = Pinned(kTopLeft, {48, -200}, {640, 180});
constexpr UiFrame kTargetScoreFrame = Pinned(kTopLeft, {48, -392}, {640, 40});
constexpr UiFrame kBestScoreBlockFrame = Pinned(kBottomLeft, {48, 120}, {420, 96});
constexpr UiFrame kBestScoreTitleFrame = Pinned(kTopLeft, {0, 0}, {420, 36});
constexpr UiFrame kBestScoreFrame = Pinned(kBottomLeft, {0, 0}, {420, 56});
constexpr UiFrame kMinimapFrame = Pinned(kRight, {-64, 24}, {400, 400});
constexpr UiFrame kProgressFrame = Pinned(kBottom, {0, 36}, {400, 56});
constexpr UiFrame kPressToStartFrame = Pinned(kBottom, {0, 36}, {900, 56});

constexpr Color kTitleWhite{1, 1, 1, 1};
constexpr Color kSoftGrey{0.78f, 0.8f, 0.84f, 1};
constexpr Color kHighlight{1.0f, 0.82f, 0.2f, 1};
constexpr TextStyle kChallengeNameStyle{44, TextAnchor::UpperLeft, kTitleWhite};
constexpr TextStyle kTrackNameStyle{24, TextAnchor::UpperLeft, kSoftGrey};
constexpr TextStyle kDescriptionStyle{24, TextAnchor::UpperLeft, kTitleWhite};
constexpr TextStyle kTargetScoreStyle{30, TextAnchor::MiddleLeft, kHighlight};
constexpr TextStyle kBestScoreTitleStyle{22, TextAnchor::MiddleLeft, kSoftGrey};
constexpr TextStyle kBestScoreStyle{40, TextAnchor::MiddleLeft, kTitleWhite};
constexpr TextStyle kProgressStyle{36, TextAnchor::MiddleCenter, kTitleWhite};
constexpr TextStyle kPressToStartStyle{36, TextAnchor::MiddleCenter, kHighlight};
// The track picture is dimmed so the texts over it read; a slate backdrop until a picture is shown.
constexpr Color kBackgroundTint{0.3f, 0.33f, 0.38f, 1};
constexpr Color kMinimapTint{0.9f, 0.93f, 1.0f, 0.9f};
}  // namespace

void BuildLoadingScene() {
  Object* screen = Object::Create("LoadingScreen");
  screen->AddComponent<Canvas>()->sortingOrder = kCanvasOrder;
  screen->AddComponent<CanvasScaler>()->referenceResolution = {1280, 720};  // laid out at 1280x720
  auto* loading = screen->AddComponent<Loading>();
  loading->BGSprite = Widget<Image>(screen, "Background", kBackgroundFrame);
  loading->BGSprite->color = kBackgroundTint;
  loading->minimap = Widget<Image>(screen, "Minimap", kMinimapFrame);
  loading->minimap->color = kMinimapTint;
  loading->challengeIcon = Widget<Image>(screen, "ChallengeIcon", kIconFrame);
  loading->trackName = Label(screen, "TrackName", kTrackNameFrame, kTrackNameStyle);
  loading->challengeName = Label(screen, "ChallengeName", kChallengeNameFrame, kChallengeNameStyle);
  loading->challengeDescription = Label(screen, "ChallengeDescription", kDescriptionFrame, kDescriptionStyle);
  loading->targetScore = Label(screen, "TargetScore", kTargetScoreFrame, kTargetScoreStyle);
  Object* best = Object::Create("BestScoreBlock");
  best->transform()->SetParent(screen->transform(), false);
  Place(best, kBestScoreBlockFrame);
  loading->bestScoreTitle = Label(best, "BestScoreTitle", kBestScoreTitleFrame, kBestScoreTitleStyle);
  loading->bestScore = Label(best, "BestScore", kBestScoreFrame, kBestScoreStyle);
  loading->toHideInTestDrive = {best, loading->targetScore->gameObject()};
  loading->progressLabel = Label(screen, "Progress", kProgressFrame, kProgressStyle);
  Text* press = Label(screen, "PressToStart", kPressToStartFrame, kPressToStartStyle);
  press->text = "Touch the screen to start";
  loading->pressToStart = press->gameObject();

  loading->versusSprite = Sprite("Icon_Versus", {128, 128});
  loading->timeAttackSprite = Sprite("Icon_TimeAttack", {128, 128});
  loading->speedTrapSprite = Sprite("Icon_SpeedTrap", {128, 128});
  loading->transportSprite = Sprite("Icon_Transport", {128, 128});
  for (const char* variant : kVariants) {
    loading->circuitSprites.emplace_back(std::string("Loading_Circuit") + variant, Vector2{1920, 1080});
    loading->circuitMinimaps.emplace_back(std::string("Minimap_Circuit_Manager") + variant, Vector2{512, 512});
    loading->coastSprites.emplace_back(std::string("Loading_Coast") + variant, Vector2{1920, 1080});
    loading->coastMinimaps.emplace_back(std::string("Minimap_CoastRoad_Manager") + variant, Vector2{512, 512});
  }
}

}  // namespace game
