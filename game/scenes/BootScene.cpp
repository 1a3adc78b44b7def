// The boot scene: the splash with its loading percentage, the first start's age check and privacy
// popup, and the country detection, which lives on past the boot until its answer has come.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/frontend/GeoCountry.h"
#include "game/scan/SplashPrivacyPopup.h"
#include "game/scan/SplashScreen.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/UiLayout.h"

#include <string>

namespace game {
using namespace engine;

namespace {
// Authored at 1280 x 720: the game's name in the middle, the percentage below it; the popup is a
// centred card with its title, one check box per statement, the two links and the confirm button.
constexpr UiFrame kFullScreen = Spanning({0, 0}, {1, 1});
constexpr UiFrame kTitleFrame = Pinned({0.5f, 0.5f}, {0, 60}, {900, 120});
constexpr UiFrame kPercentFrame = Pinned({0.5f, 0.5f}, {0, -60}, {400, 60});
constexpr UiFrame kCardFrame = Pinned({0.5f, 0.5f}, {0, 0}, {860, 520});
constexpr UiFrame kCardTitleFrame = Pinned({0.5f, 1}, {0, -24}, {800, 60});
constexpr Vector2 kToggleSize{760, 56};
constexpr float kFirstToggleTop = -120, kToggleStep = -90;
constexpr UiFrame kToggleTextFrame = {{0, 0}, {1, 1}, {0.5f, 0.5f}, {36, 0}, {-72, 0}};
constexpr UiFrame kPolicyLinkFrame = Pinned({0, 0}, {50, 110}, {360, 50});
constexpr UiFrame kTermsLinkFrame = Pinned({1, 0}, {-50, 110}, {360, 50});
constexpr UiFrame kConfirmFrame = Pinned({0.5f, 0}, {0, 24}, {320, 70});

constexpr Color kBackdrop{0.08f, 0.1f, 0.14f, 1};
constexpr Color kCard{0.16f, 0.19f, 0.25f, 1};
constexpr Color kLinkFace{0.16f, 0.19f, 0.25f, 1};
constexpr Color kConfirmFace{0.85f, 0.45f, 0.1f, 1};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kLinkBlue{0.55f, 0.75f, 1, 1};
constexpr TextStyle kTitleStyle{72, TextAnchor::MiddleCenter, kWhite};
constexpr TextStyle kPercentStyle{36, TextAnchor::MiddleCenter, Color(0.78f, 0.8f, 0.84f, 1)};
constexpr TextStyle kCardTitleStyle{40, TextAnchor::MiddleCenter, kWhite};
constexpr TextStyle kStatementStyle{24, TextAnchor::MiddleLeft, kWhite};
constexpr TextStyle kLinkStyle{24, TextAnchor::MiddleCenter, kLinkBlue};
constexpr TextStyle kConfirmStyle{32, TextAnchor::MiddleCenter, kWhite};

// The statements the player confirms, and the popup's links with the keys of their addresses.
const char* const kStatementKeys[] = {"PrivacyPopup.AgeCheck", "PrivacyPopup.Consent"};
struct Link {
  const char* name;
  const char* labelKey;
  const char* addressKey;
  UiFrame frame;
};
const Link kLinks[] = {
    {"PrivacyPolicyLink", "PrivacyPopup.PrivacyPolicy", "PrivacyPopup.PrivacyPolicyLink", kPolicyLinkFrame},
    {"TermsLink", "PrivacyPopup.Terms", "PrivacyPopup.TermsLink", kTermsLinkFrame},
};

Object* BuildPrivacyPopup(Object* screen, SplashScreen* splash) {
  Image* card = Widget<Image>(screen, "PrivacyPopup", kCardFrame);
  card->color = kCard;
  Object* popup = card->gameObject();
  auto* privacy = popup->AddComponent<SplashPrivacyPopup>();
  KeyLabel(popup, "Title", kCardTitleFrame, kCardTitleStyle, "PrivacyPopup.Title");
  float top = kFirstToggleTop;
  for (const char* key : kStatementKeys) {
    // A clear face under the whole row, so a tap on the statement ticks the box as well.
    Image* face = Widget<Image>(popup, std::string("Toggle_") + key, Pinned({0.5f, 1}, {0, top}, kToggleSize));
    face->color = Color(0, 0, 0, 0);
    Toggle* toggle = face->gameObject()->AddComponent<Toggle>();
    KeyLabel(toggle->gameObject(), "Statement", kToggleTextFrame, kStatementStyle, key);
    privacy->toggles.emplace_back(toggle);
    top += kToggleStep;
  }
  Ref<SplashPrivacyPopup> popupRef(privacy);
  for (const Link& link : kLinks) {
    Button* button = MakeButton(popup, link.name, link.frame, kLinkFace, link.labelKey, kLinkStyle);
    const std::string address = link.addressKey;
    button->onClick.Add([popupRef, address] {
      if (popupRef) popupRef->OpenUrl(address);
    });
  }
  Button* confirm = MakeButton(popup, "ConfirmButton", kConfirmFrame, kConfirmFace, "PrivacyPopup.Confirm", kConfirmStyle);
  confirm->interactable = false;
  Ref<SplashScreen> splashRef(splash);
  confirm->onClick.Add([splashRef] {
    if (splashRef) splashRef->ContinueLoading();
  });
  privacy->confirmButton = confirm;
  popup->SetActive(false);
  return popup;
}
}  // namespace

void BuildBootScene() {
  Object* screen = Object::Create("Boot");
  screen->AddComponent<Canvas>();
  screen->AddComponent<CanvasScaler>()->referenceResolution = {1280, 720};  // laid out at 1280x720
  Widget<Image>(screen, "Backdrop", kFullScreen)->color = kBackdrop;
  Label(screen, "GameTitle", kTitleFrame, kTitleStyle)->text = "Corsavia";
  auto* splash = screen->AddComponent<SplashScreen>();
  splash->loadingText = Label(screen, "LoadingPercent", kPercentFrame, kPercentStyle);
  splash->privacyPopup = BuildPrivacyPopup(screen, splash);
  Object::Create("EventSystem")->AddComponent<EventSystem>();

  // Detection outlives the boot scene: a slow answer still stores the region.
  Object* country = Object::Create("GeoCountry");
  Object::DontDestroyOnLoad(country);
  country->AddComponent<GeoCountry>();
}

}  // namespace game
