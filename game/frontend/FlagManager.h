#pragma once
// A language flag button of the settings panel: once a region is known, it can be chosen exactly when
// the region is not among its disable conditions. While no region is stored it keeps its authored state.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace engine {
class Button;
class Object;
}  // namespace engine

namespace game {

class FlagManager : public engine::Component {
 public:
  engine::Ref<engine::Object> highlight;  // driven by the settings panel
  std::string countryCode;                // the flag's language code
  std::vector<std::string> disableConditions;  // regions in which this flag cannot be chosen

  bool done() const { return done_; }

  void Awake() override;
  void Update() override;

 private:
  engine::Ref<engine::Button> button_;
  bool done_ = false;
};

}  // namespace game
