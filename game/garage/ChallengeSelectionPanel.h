#pragma once
// The challenge list of the selected car (also the challenge tabs of the leaderboard screen), its
// entries, and the garage's button that opens it. Entries 0 and 3 are open from the start, every other
// one once the challenge of the entry before it is won (all of them with the developer option).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Sprite.h"

#include <cstdint>
#include <vector>

namespace engine {
class Button;
class Image;
class Object;
class Text;
class Transform;
}  // namespace engine

namespace game {

struct ChallengeDefinition;

// The challenge-index moves of the garage: wrapping at both ends, -1 for an empty list.
int32_t NextChallengeIndex(int32_t index, int32_t count);
int32_t PreviousChallengeIndex(int32_t index, int32_t count);

// One entry of the list; no behaviour of its own.
class ChallengeButton : public engine::Component {
 public:
  const ChallengeDefinition* challDef = nullptr;
  engine::Ref<engine::Button> button;
  engine::Ref<engine::Image> trackImage;
  engine::Ref<engine::Object> stamp;
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Text> challName;
  engine::Ref<engine::Text> trackName;
  engine::Ref<engine::Text> objectiveTitle;  // optional
  engine::Ref<engine::Text> objective;
};

class ChallengeSelectionPanel : public engine::Component {
 public:
  std::vector<engine::Ref<ChallengeButton>> challengeButtons;
  float unlockedSize = 0, lockedSize = 0;
  std::vector<engine::Sprite> coastBg, coastBgLocked, circuitBg, circuitBgLocked;
  engine::Sprite versusSprite, timeAttackSprite, speedTrapSprite, transportSprite;
  engine::Ref<engine::Text> carName;  // optional
  engine::Ref<engine::Transform> cameraPosition;  // optional: the tabs of the leaderboard leave the camera
  // Follows the entry of the garage's selected challenge; hidden while none is selected. Optional.
  engine::Ref<engine::Image> selectionFrame;

  void SetChallenges(const std::vector<const ChallengeDefinition*>& challenges);
  void SetChallenge(int i, const ChallengeDefinition* def);

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
};

// The garage's button that opens the list: greyed for a locked preview, a hint while no car is selected.
// Its picture is the first image below its face.
class ChallengeSelectButton : public engine::Component {
 public:
  engine::Ref<engine::Text> challengeText;
  engine::Ref<engine::Text> carSelectText;

  void Awake() override;
  void Update() override;

 private:
  engine::Ref<engine::Button> button_;
  engine::Ref<engine::Image> image_;
};

}  // namespace game
