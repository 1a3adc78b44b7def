#pragma once
// The age check and privacy consent of the first start: one check box per statement the player must
// confirm, and a confirm button (bound to SplashScreen::ContinueLoading) usable only while every box
// is ticked. Its links open the addresses their localisation keys give.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace engine {
class Button;
class Toggle;
}  // namespace engine

namespace game {

class SplashPrivacyPopup : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Toggle>> toggles;
  engine::Ref<engine::Button> confirmButton;

  // Every statement is confirmed.
  bool AllConfirmed() const;
  // Opens the web address loc(locID).
  void OpenUrl(const std::string& locID);

  void Update() override;
};

}  // namespace game
