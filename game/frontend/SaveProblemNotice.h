#pragma once
// Tells the player that their progress could not be saved (a full disk, a data folder gone
// read-only): the banner is shown while the player data holds changes the disk or the cloud store
// refused, and hidden again once a retry has saved them. The banner's text is a localised label of
// its own (kTextKey); this only shows and hides it, so it sits on an object that stays active.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
}

namespace game {

class SaveProblemNotice : public engine::Component {
 public:
  static constexpr const char* kTextKey = "SaveProblem.NotSaved";

  engine::Ref<engine::Object> banner;

  void OnEnable() override;
  void Update() override;

 private:
  void Refresh();
};

}  // namespace game
