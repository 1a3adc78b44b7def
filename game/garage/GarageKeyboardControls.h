#pragma once
// The desktop player's garage controls, a keyboard stand-in for the garage screens' car browsing,
// challenge list and start button. While the garage is the active scene and no fade (a load coming or
// the garage still appearing) is running, a key press moves the garage manager's selection or starts
// the selected challenge through the manager's own race launch:
//
//   Left / A, Right / D    previous and next car on the anchors (wrapping)
//   Up / W, Down / S       previous and next challenge of the selected car (wrapping)
//   Enter, Space           start the selected challenge, when it is open
//
// The selected car's challenges become the manager's list of valid challenges, the first selected,
// whenever the car changes. Two lines show the selection (car, challenge, its kind and track, its place
// in the list) and the keys; the first is rebuilt when the selection or the language changes.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Text;
}

namespace game {

class CarCusto;
class GameManager;
struct ChallengeDefinition;

class GarageKeyboardControls : public engine::Component {
 public:
  enum class GarageAction { PreviousCar, NextCar, PreviousChallenge, NextChallenge, Start };

  engine::Ref<engine::Text> selectionText;  // the selected car and challenge
  engine::Ref<engine::Text> hintText;       // the keys

  // Entries 0 and 3 are open from the start (or with the developer option), every other one once the
  // challenge before it is completed.
  static bool ChallengeOpen(const std::vector<const ChallengeDefinition*>& challenges, int32_t index);
  // The line of the selection as shown.
  static std::string SelectionLine(const GameManager& manager);
  // The garage takes keys now: it is the active scene, and no fade is running.
  static bool Listening();

  void Update() override;

 private:
  void Perform(GameManager& manager, GarageAction action);
  void FollowSelectedCar(GameManager& manager);
  void RefreshLine(const GameManager& manager);

  bool launched_ = false;
  const CarCusto* shownCar_ = nullptr;
  int32_t shownChallenge_ = -2;  // never an index, so the first frame draws the line
  std::string shownLanguage_;
};

}  // namespace game
