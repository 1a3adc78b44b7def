/*
 * Polls the check boxes at each update to enable or disable the confirm button, and resolves a
 * link's address through localisation only when it is opened.
 */
#include "game/scan/SplashPrivacyPopup.h"

#include "engine/localization/Localization.h"
#include "engine/log/Log.h"
#include "engine/services/Platform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"

namespace game {
using namespace engine;

bool SplashPrivacyPopup::AllConfirmed() const {
  // An empty list counts as confirmed, while a null reference in it counts as an unticked box.
  for (const Ref<Toggle>& toggle : toggles)
    if (!toggle || !toggle->isOn()) return false;
  return true;
}

void SplashPrivacyPopup::OpenUrl(const std::string& locID) {
  const std::string url = Localize(locID);
  Log::Info("Opening {}", url);
  if (Platform* platform = Platform::Current()) platform->application().OpenURL(url);
}

void SplashPrivacyPopup::Update() {
  if (confirmButton) confirmButton->interactable = AllConfirmed();
}

}  // namespace game
