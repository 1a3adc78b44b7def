// The garage screens' layout, authored at 1280 x 720, and the bindings of their controls. Pictures that
// are not drawn yet show as plain panels in their colours; their sprite names are what the art will be
// registered under.
//
// Longer than our 600-line mark for now: every garage screen here is built from the palette, text
// styles and widget builders at the top, and the screens are still being laid out. The leaderboard
// screen, the largest, moves to a file of its own (with those builders in a header) once they settle.
#include "game/scenes/GarageScreen.h"

#include "engine/core/Object.h"
#include "engine/log/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/ChallengeDefinition.h"
#include "game/core/ChallengeType.h"
#include "game/driving/ControlsConfig.h"
#include "game/frontend/ImageVersionSwitch.h"
#include "game/frontend/LocalizedLabel.h"
#include "game/garage/CarBarUI.h"
#include "game/garage/CarHistoryPanel.h"
#include "game/garage/ChallengeSelectionPanel.h"
#include "game/garage/ColorPicker.h"
#include "game/garage/GameManager.h"
#include "game/garage/GarageUIManager.h"
#include "game/garage/HelpPanel.h"
#include "game/garage/LeaderboardManager.h"
#include "game/garage/SlidingPanel.h"
#include "game/scenes/SaveProblemBanner.h"
#include "game/scenes/SettingsPanel.h"
#include "game/scenes/UiLayout.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace game {
using namespace engine;

namespace {
// Canvas orders: the garage screen under the fader (100), the photo overlay beside it.
constexpr int kScreenOrder = 30;
// Between the screen's 30 and the popups' 60. The challenge list and the leaderboards use it
// through canvases of their own under the screen, the photo overlay through a root canvas.
constexpr int kOverlayOrder = 40;
// Above kOverlayOrder, so that the privacy questions, which are children of the leaderboard panel,
// draw over that panel, and still below the fader at 100.
constexpr int kPopupOrder = 60;
// The layout's own screen size; other screens scale it to fit whole.
constexpr Vector2 kAuthoredAt{1280, 720};

// Anchor points as fractions of the parent, with y running upwards. Offsets follow the same
// directions, so an element pinned to the top or the right edge takes negative offsets to move
// inwards, as in {-16, -80} from the top right corner.
constexpr Vector2 kTopLeft{0, 1}, kTopRight{1, 1}, kTop{0.5f, 1}, kBottom{0.5f, 0}, kBottomLeft{0, 0},
    kBottomRight{1, 0}, kCentre{0.5f, 0.5f}, kLeft{0, 0.5f}, kRight{1, 0.5f};

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kSoft{0.78f, 0.8f, 0.84f, 1};
constexpr Color kGold{1.0f, 0.82f, 0.2f, 1};
constexpr Color kPanel{0.1f, 0.12f, 0.17f, 0.88f};
// The top and bottom bars are opaque: the 3D view is not drawn beneath them.
constexpr Color kBar{0.1f, 0.12f, 0.17f, 1};
constexpr Color kCard{0.16f, 0.19f, 0.25f, 0.97f};
constexpr Color kFace{0.22f, 0.28f, 0.4f, 1};
constexpr Color kAccent{0.85f, 0.45f, 0.1f, 1};
constexpr Color kGaugeBack{0.25f, 0.27f, 0.32f, 1};
constexpr Color kGaugeFill{0.95f, 0.7f, 0.15f, 1};
// Black at 60 per cent, laid over the whole screen behind a popup's card and behind the settings
// panel, so the garage still shows through.
constexpr Color kDim{0, 0, 0, 0.6f};

// A style is a text size, an anchor within the label's frame and a colour. Places that need a
// one-off mix write the three values out in the call instead of adding a constant here.
constexpr TextStyle kTitle{40, TextAnchor::MiddleCenter, kWhite};
constexpr TextStyle kHeading{28, TextAnchor::MiddleLeft, kWhite};
constexpr TextStyle kBody{22, TextAnchor::UpperLeft, kWhite};
constexpr TextStyle kSmall{20, TextAnchor::MiddleLeft, kSoft};
constexpr TextStyle kButtonText{24, TextAnchor::MiddleCenter, kWhite};
constexpr TextStyle kBigNumber{30, TextAnchor::MiddleRight, kGold};
constexpr TextStyle kRowName{22, TextAnchor::MiddleLeft, kWhite};
constexpr TextStyle kRowValue{22, TextAnchor::MiddleRight, kWhite};

// Both the challenge list and the leaderboard tabs build this many entries. The list lays them out
// four to a row and the tabs fill a strip 1240 wide, so a larger number needs both layouts
// changed.
constexpr int kChallengeEntries = 8;  // the most challenges a car has
constexpr int kPaintButtons = 6;
constexpr int kTopRows = 6, kCenteredRows = 3;
constexpr int kHelpPages = 4;
// The width in layout units at which a gauge's fill is full, before scaling. BuildProgress derives
// the width of the back and the scale of the fill from the same figure, so the three have to
// change together.
constexpr float kGaugeUnits = 100;  // a full bar
// The button row takes the lower 92 units of the 136, which leaves 44 above it. The car's name and
// year fit there: 36 high, starting 6 below the bar's top edge, they end at 42.
constexpr float kBottomBarHeight = 136, kButtonRowHeight = 92;
// 136 + 16 = 152, measured from the bottom of the screen. The drawer slides sideways at this
// height, so its open and closed positions share it.
constexpr float kDrawerBottom = kBottomBarHeight + 16;

using Action = std::function<void(GarageUIManager&)>;

// Returns the object and not its image, since callers mostly go on to add children or components.
// The image can still be reached with GetComponent, which is how DressWithArt finds it later.
Object* Panel(Object* parent, const std::string& name, const UiFrame& frame, const Color& color) {
  Image* image = Widget<Image>(parent, name, frame);
  image->color = color;
  return image->gameObject();
}

Object* Group(Object* parent, const std::string& name, const UiFrame& frame) {
  Object* group = Child(parent, name);
  Place(group, frame);
  return group;
}

// The reference and the action are captured by value, so they outlive the builder that made them.
// The reference is tested at every click, not once at binding, and an empty one makes the click do
// nothing.
Button* Bound(Button* button, Ref<GarageUIManager> ui, Action action) {
  button->onClick.Add([ui, action] {
    if (ui) action(*ui);
  });
  return button;
}

// For buttons that act on the garage manager. Buttons that drive another component, such as the
// leaderboard or the history panel, use MakeButton and bind a reference of their own. An empty key
// is passed where the caller adds an arrow or another label by itself.
Button* UiButton(Object* parent, const std::string& name, const UiFrame& frame, const std::string& key,
                 Ref<GarageUIManager> ui, Action action, const Color& face = kFace) {
  return Bound(MakeButton(parent, name, frame, face, key, kButtonText), ui, std::move(action));
}

// The interface sound each control of the garage screens makes when clicked: confirm for what opens or
// chooses, slide for browsing and the drawer, back for what closes or dismisses. A few make their own
// instead (the settings panel slides in, a race starts to the car's engine, a screenshot flashes), and
// the settings panel inside sounds for itself. Numbered controls share their row's entry.
enum class ClickSound { Valid, Slide, Back, Own };
// The name is compared with the button object's name once its trailing digits are gone. An entry
// whose own name ended in a digit would therefore match nothing.
struct ButtonSound {
  const char* name;
  ClickSound sound;
};
// A new button needs an entry here, and a renamed one needs its entry renamed too. Names can be
// shared by several buttons: "Yes" and "No" serve both privacy questions, and "OK" both notice
// popups.
constexpr ButtonSound kButtonSounds[] = {
    {"NameChangeButton", ClickSound::Valid},   {"HelpButton", ClickSound::Valid},
    {"ChallengesButton", ClickSound::Valid},   {"LeaderboardsButton", ClickSound::Valid},
    {"ScanButton", ClickSound::Valid},         {"ScanFirstCarButton", ClickSound::Valid},
    {"HistoryButton", ClickSound::Valid},      {"PhotoButton", ClickSound::Valid},
    {"ChallengeEntry", ClickSound::Valid},     {"Tab", ClickSound::Valid},
    {"PaintButton", ClickSound::Valid},        {"ReconnectAndroid", ClickSound::Valid},
    {"ReconnectButton", ClickSound::Valid},    {"PrivacySwitch", ClickSound::Valid},
    {"PrivacyPolicyLink", ClickSound::Valid},  {"Yes", ClickSound::Valid},
    {"PreviousCarButton", ClickSound::Slide},  {"NextCarButton", ClickSound::Slide},
    {"ColorsTab", ClickSound::Slide},          {"HistoryPrevious", ClickSound::Slide},
    {"HistoryNext", ClickSound::Slide},        {"HelpPrevious", ClickSound::Slide},
    {"HelpNext", ClickSound::Slide},           {"QuitButton", ClickSound::Back},
    {"InfoPopupOK", ClickSound::Back},         {"OK", ClickSound::Back},
    {"ChallengeBackButton", ClickSound::Back}, {"LeaderboardBack", ClickSound::Back},
    {"No", ClickSound::Back},                  {"HistoryClose", ClickSound::Back},
    {"HelpClose", ClickSound::Back},           {"PhotoBack", ClickSound::Back},
    {"SettingsButton", ClickSound::Own},       {"StartChallengeButton", ClickSound::Own},
    {"TestDriveButton", ClickSound::Own},      {"ShareButton", ClickSound::Own},
    {"PhotoShare", ClickSound::Own},           {"LeaderboardShare", ClickSound::Own},
};

// Takes its argument by value because it cuts digits off the end: "PaintButton3" becomes
// "PaintButton" and finds the row's entry. A name made of digits alone ends up empty and matches
// nothing. The result points into the constant table, so it stays valid, and is null when there is
// no match.
const ButtonSound* FindButtonSound(std::string name) {
  while (!name.empty() && std::isdigit(static_cast<unsigned char>(name.back()))) name.pop_back();
  // A plain search from the top is enough, as it runs once per button while the screen is built
  // and not on each click.
  for (const ButtonSound& entry : kButtonSounds)
    if (name == entry.name) return &entry;
  return nullptr;
}

// Gives every button at or under `object` its sound, through the garage's sound operations; the
// settings panel is left to itself. A button missing from the table is logged, and stays silent.
void AddClickSounds(Object* object, Ref<GarageUIManager> ui) {
  // Returning here, before the loop over the children, leaves out the whole subtree and not just
  // this object.
  if (object->GetComponent<ControlsConfig>()) return;
  // Run this once per tree, after its buttons exist. It adds a second listener beside the button's
  // own action, so another pass over the same tree would play each sound twice, and a button built
  // later would have none.
  if (Button* button = object->GetComponent<Button>()) {
    const ButtonSound* entry = FindButtonSound(object->name());
    if (!entry) {
      Log::Error("Garage: the button {} makes no sound", object->name());
    } else if (entry->sound != ClickSound::Own) {
      // Copied out of the table so that the handler holds a plain value and no pointer to the
      // entry.
      const ClickSound sound = entry->sound;
      button->onClick.Add([ui, sound] {
        if (!ui) return;
        if (sound == ClickSound::Valid) ui->UISoundOK();
        if (sound == ClickSound::Slide) ui->UISoundSlide();
        if (sound == ClickSound::Back) ui->UISoundCancel();
      });
    }
  }
  // The walk follows the transforms and does not ask whether an object is active. That matters
  // because the popups and overlays are already switched off when it runs.
  Transform* t = object->transform();
  for (int i = 0; i < t->childCount(); ++i) AddClickSounds(t->GetChild(i)->gameObject(), ui);
}

// A bar of 100 layout units filled from the left: its fill is the image the garage sizes.
Image* Gauge(Object* parent, const std::string& name, const UiFrame& frame) {
  // The back keeps the given name and frame, while the returned image is its child "Fill". Moving
  // or hiding the whole gauge means going through the fill's parent.
  Object* back = Panel(parent, name, frame, kGaugeBack);
  // Anchored to the left edge over the full height, with its pivot on that edge and a width of 0.
  // The gauge thus starts empty, and a width set later grows to the right only.
  Image* fill = Widget<Image>(back, "Fill", {{0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {0, 0}});
  fill->color = kGaugeFill;
  fill->raycastTarget = false;
  return fill;
}

// A card in the middle of a dimmed screen, closed by its button.
Object* Popup(Object* parent, const std::string& name, Vector2 size) {
  // The dimmed backdrop is the popup object itself, so switching it on or off takes the card and
  // its contents along. Its own canvas overrides the parent's order, which lets a popup be built
  // under any screen and still come out at kPopupOrder.
  Object* popup = Panel(parent, name, Spanning({0, 0}, {1, 1}), kDim);
  auto* canvas = popup->AddComponent<Canvas>();
  canvas->overrideSorting = true;
  canvas->sortingOrder = kPopupOrder;
  Panel(popup, "Card", Pinned(kCentre, {0, 0}, size), kCard);
  // Popups are built hidden. Opening one is SetActive(true) on the returned object, and the
  // contents can be added while it is off.
  popup->SetActive(false);
  return popup;
}
// Meant for objects made by Popup: the child is looked up by the name given there and used without
// a test, so the two names must stay the same.
Object* CardOf(Object* popup) { return popup->transform()->Find("Card")->gameObject(); }

// Here and in the other builders, ui is used during the build to fill the manager's fields, while
// self is the reference that click handlers keep and test before use. A handler should capture
// self and not ui, since it runs long after the builder has returned.
void BuildTopBar(Object* screen, GarageUIManager* ui, Ref<GarageUIManager> self) {
  Object* bar = Panel(screen, "TopBar", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 64}}, kBar);
  KeyLabel(bar, "NameTitle", Pinned(kLeft, {16, 0}, {120, 40}), kSmall, "GarageUI.PlayerName");
  auto* field = Widget<InputField>(bar, "PlayerNameField", Pinned(kLeft, {140, 0}, {260, 44}));
  Widget<Image>(field->gameObject(), "Face", Spanning({0, 0}, {1, 1}))->color = kFace;
  field->textComponent = Label(field->gameObject(), "Text", Spanning({0, 0}, {1, 1}, 6), kHeading);
  field->textComponent->raycastTarget = false;
  field->characterLimit = 16;
  // The handler ignores the text it is handed; SavePlayerName takes no argument. Ending an edit is
  // what saves the name, so the edit button below has nothing to save itself.
  field->onEndEdit.Add([self](const std::string&) {
    if (self) self->SavePlayerName();
  });
  ui->playerNameField = field;
  Ref<InputField> fieldRef(field);
  Button* edit = MakeButton(bar, "NameChangeButton", Pinned(kLeft, {410, 0}, {90, 44}), kFace, "", kButtonText);
  KeyLabel(edit->gameObject(), "Label", Spanning({0, 0}, {1, 1}), kButtonText, "GarageUI.Edit");
  // The button only puts the field into editing. The reference is to the field and not to the
  // manager, because nothing else is needed for that.
  edit->onClick.Add([fieldRef] {
    if (fieldRef) fieldRef->ActivateInputField();
  });
  ui->nameChangeButton = edit->gameObject();

  KeyLabel(bar, "PointsTitle", Pinned(kCentre, {-60, 0}, {120, 40}), kSmall, "GarageUI.Points");
  ui->pointsTotal = Label(bar, "PointsTotal", Pinned(kCentre, {60, 0}, {120, 44}), kBigNumber);
  // The region's flag, once the region is known.
  Image* flag = Widget<Image>(bar, "RegionFlag", Pinned(kCentre, {170, 0}, {48, 48}));
  flag->raycastTarget = false;
  // White leaves a sprite's own colours unchanged. The image gets no sprite here; both flags are
  // handed to the switch component instead.
  flag->color = Color(1, 1, 1, 1);
  auto* version = flag->gameObject()->AddComponent<ImageVersionSwitch>();
  version->mySprite = Sprite("Flag_MY", {64, 64});
  version->idSprite = Sprite("Flag_ID", {64, 64});

  // The three right-hand buttons are placed by their right edges. Quit covers 12 to 92 units from
  // the screen's edge, help 108 to 228 and settings 236 to 356, so widening one means moving those
  // to its left.
  UiButton(bar, "SettingsButton", Pinned(kRight, {-236, 0}, {120, 44}), "GarageUI.Settings.Title", self,
           [](GarageUIManager& g) { g.OpenSettings(); });
  // The manager's helpCanvas is read at the click. That is why this button can be built before
  // BuildHelp has set the field.
  UiButton(bar, "HelpButton", Pinned(kRight, {-108, 0}, {120, 44}), "GarageUI.Help", self,
           [](GarageUIManager& g) { g.helpCanvas->SetActive(true); });
  // An empty key and a plain "X", as the sign needs no translation.
  Button* quit = MakeButton(bar, "QuitButton", Pinned(kRight, {-12, 0}, {80, 44}), kAccent, "", kButtonText);
  Label(quit->gameObject(), "Label", Spanning({0, 0}, {1, 1}), kButtonText)->text = "X";
  Bound(quit, self, [](GarageUIManager& g) { g.Quit(); });
}

// Each row fills the manager's references through pointers to them. The back of a gauge is 100 x
// 2.76 = 276 wide and its fill is scaled by 2.76, so the code that sizes the fill can work in
// hundredths: a width of 60 shows as 165.6 of the 276 units.
void BuildProgress(Object* carUI, GarageUIManager* ui) {
  Object* block = Panel(carUI, "Progress", Pinned(kTopLeft, {16, -80}, {300, 186}), kPanel);
  // An empty key means a row without a title, and a null total means that the total is fixed text
  // which the manager gets no reference to. The key must be an empty string and not null, since
  // its first character is read.
  struct Row {
    const char* name;
    const char* key;
    Ref<Text>* count;
    Ref<Text>* total;
    Ref<Image>* gauge;
  };
  const Row rows[] = {{"Cars", "", &ui->carOwned, &ui->totalAnchors, &ui->carOwnedGauge},
                      {"Colors", "GarageUI.Colors", &ui->colorsUnlocked, nullptr, &ui->colorsProgressGauge},
                      {"Challenges", "GarageUI.Challenges", &ui->challengesUnlocked, &ui->totalChallenges,
                       &ui->challengesProgressGauge}};
  // Rows are 54 high and 58 apart, so they start at -10, -68 and -126. The last one ends at -180,
  // inside the block's 186.
  float top = -10;
  for (const Row& row : rows) {
    Object* group = Group(block, row.name, Pinned(kTopLeft, {12, top}, {276, 54}));
    // The cars row has no title, so its count starts at the left edge and may be 200 wide. With a
    // title the count moves to 150 and keeps 56.
    if (*row.key) KeyLabel(group, "Title", Pinned(kTopLeft, {0, 0}, {150, 26}), kSmall, row.key);
    *row.count = Label(group, "Count", Pinned(kTopLeft, {*row.key ? 150.0f : 0.0f, 0}, {*row.key ? 56.0f : 200.0f, 26}), kSmall);
    if (row.total) {
      *row.total = Label(group, "Total", Pinned(kTopRight, {0, 0}, {70, 26}), kSmall);
    } else {
      // The colours row is the one with no total reference, so this text is set once here and
      // stays as it is.
      Label(group, "Total", Pinned(kTopRight, {0, 0}, {70, 26}), kSmall)->text = "/15";
    }
    *row.gauge = Gauge(group, "Gauge", Pinned(kBottomLeft, {0, 4}, {kGaugeUnits * 2.76f, 16}));
    // The bar's units are a hundredth of its back.
    (*row.gauge)->gameObject()->transform()->SetLocalScale({2.76f, 1, 1});
    top -= 58;
  }
}

// The bottom bar: the browsing arrows, the challenge and leaderboard buttons (which grey themselves
// without a car to take) and the scan; the controls that need a playable car form the car bar within it.
// The bottom bar: the browsing arrows, the challenge and leaderboard buttons (which grey themselves
// without a car to take) and the scan in its lower row; the car bar within it, shown for a playable
// car, puts the car's name and year above the row and its own controls in the row's middle.
void BuildCarBar(Object* carUI, GarageUIManager* ui, Ref<GarageUIManager> self) {
  // Needs BuildCarInfo to have run first, because the car bar copies the reference to the info
  // panel. The bar is stretched along the bottom edge, so the buttons at its two ends follow the
  // edges while the car's controls stay in the middle.
  Object* bottom = Panel(carUI, "BottomBar", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, kBottomBarHeight}}, kBar);
  Object* row = Group(bottom, "ButtonRow", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, kButtonRowHeight}});
  for (auto [name, arrow, left] : {std::tuple{"PreviousCarButton", "<", true}, std::tuple{"NextCarButton", ">", false}}) {
    // The two lambdas have different types, so each is wrapped in Action to give the conditional
    // one type. The sign of the offset flips with the side, which puts both arrows 16 units in
    // from their edge.
    Button* button = UiButton(row, name, Pinned(left ? kLeft : kRight, {left ? 16.0f : -16.0f, 0}, {70, 64}), "", self,
                              left ? Action([](GarageUIManager& g) { g.GoToLeftCar(); })
                                   : Action([](GarageUIManager& g) { g.GoToRightCar(); }));
    Label(button->gameObject(), "Arrow", Spanning({0, 0}, {1, 1}), kTitle)->text = arrow;
  }
  Button* challenges = UiButton(row, "ChallengesButton", Pinned(kLeft, {110, 0}, {180, 64}), "GarageUI.Challenges",
                                self, [](GarageUIManager& g) { g.OpenChallengeSelection(); }, kAccent);
  Widget<Image>(challenges->gameObject(), "Icon", Pinned(kLeft, {4, 0}, {28, 28}))->sprite = Sprite("Icon_Versus", {96, 96});
  // The component gets two texts lying over the same button: the label MakeButton made, looked up
  // by its name "Label", and the "ChooseCar" text added here. The lookup is used without a test,
  // so that child has to keep its name.
  auto* select = challenges->gameObject()->AddComponent<ChallengeSelectButton>();
  select->challengeText = challenges->transform()->Find("Label")->gameObject()->GetComponent<Text>();
  select->carSelectText = KeyLabel(challenges->gameObject(), "ChooseCar", Spanning({0, 0}, {1, 1}, 6), kButtonText,
                                   "GarageKeys.ChooseCar");
  Button* leaderboards = UiButton(row, "LeaderboardsButton", Pinned(kLeft, {300, 0}, {190, 64}), "GarageUI.Leaderboards",
                                  self, [](GarageUIManager& g) {
                                    // Called whether or not a car is selected. The panel itself is
                                    // switched on only when there is a game manager and it has a
                                    // selected car definition, so without a car the click leaves
                                    // the panel closed.
                                    g.OpenLeaderBoard();
                                    if (GameManager::instance && GameManager::instance->SelectedCarDefinition())
                                      g.LeaderBoardPanel->SetActive(true);
                                  });
  // A mark the button greys with its label.
  Widget<Image>(leaderboards->gameObject(), "Icon", Pinned(kLeft, {4, 0}, {28, 28}))->sprite = Sprite("Icon_Trophy", {64, 64});
  leaderboards->gameObject()->AddComponent<LeaderboardButton>();
  // Sits just inside the right arrow, which covers 16 to 86 units from the edge; this button
  // covers 96 to 246.
  UiButton(row, "ScanButton", Pinned(kRight, {-96, 0}, {150, 64}), "GarageUI.Scan", self,
           [](GarageUIManager& g) { g.LaunchScan(); });

  // Stretched over the whole bottom bar, with no picture of its own. Hiding it through ui->carBar
  // removes the name plate and the car's controls together and leaves the arrows, challenges,
  // leaderboards and scan in place.
  Object* bar = Group(bottom, "CarBar", Spanning({0, 0}, {1, 1}));
  ui->carBar = bar;
  // The name plate: the name up to the middle of the screen, the year after it.
  auto* plate = bar->AddComponent<CarBarUI>();
  // Centred at -250 and 580 wide, the name runs from -540 to 40 and is right-aligned. The year
  // starts at 50, so it follows the name at the same distance however long the name is.
  plate->carName = Label(bar, "CarBarName", Pinned(kTop, {-250, -6}, {580, 36}), {28, TextAnchor::MiddleRight, kWhite});
  plate->carYear = Label(bar, "CarBarYear", Pinned(kTop, {100, -6}, {100, 36}), {26, TextAnchor::MiddleLeft, kGold});
  // Copies the manager's reference as it is at this moment. Built before the info panel, the plate
  // would keep an empty one.
  plate->carInfoPanel = ui->carInfoPanel;
  // The same frame as "ButtonRow", so these buttons line up with the others although they hang
  // from the car bar.
  Object* controls = Group(bar, "CarControls", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, kButtonRowHeight}});
  struct Entry {
    const char* name;
    const char* key;
    Action action;
  };
  const Entry entries[] = {
      {"HistoryButton", "GarageUI.History", [](GarageUIManager& g) {
         // The history popup has no field in the manager, so it is found by name among the
         // screen's children when clicked. BuildHistory has to keep the name "CarHistory"; if it
         // is not found, the click does nothing.
         if (Transform* history = g.screenCanvas->transform()->Find("CarHistory")) history->gameObject()->SetActive(true);
       }},
      {"ShareButton", "GarageUI.Share", [](GarageUIManager& g) { g.ScreenshotAndShare(); }},
      {"PhotoButton", "GarageUI.PhotoMode", [](GarageUIManager& g) { g.PhotoMode(); }},
  };
  // Centres fall at -64, 100 and 264, with buttons 156 wide and 8 apart. The first begins at -142
  // from the middle, just clear of the leaderboards button, which ends 490 from the left edge, or
  // -150 from the middle at the authored width.
  float x = 100 - 164;
  for (const Entry& entry : entries) {
    UiButton(controls, entry.name, Pinned(kCentre, {x, 0}, {156, 64}), entry.key, self, entry.action);
    x += 164;
  }
}

// Runs before BuildCarBar, which passes ui->carInfoPanel on. The panel stays active here, and
// BuildGarageScreen switches it off at the end.
void BuildCarInfo(Object* carUI, GarageUIManager* ui) {
  Object* panel = Panel(carUI, "CarInfoPanel", Pinned(kTopRight, {-16, -80}, {340, 130}), kPanel);
  ui->carInfoNameText = Label(panel, "CarName", Pinned(kTopLeft, {12, -8}, {316, 40}), kHeading);
  ui->carInfoPanelText = Label(panel, "CarInfo", Pinned(kTopLeft, {12, -50}, {316, 72}), kBody);
  ui->carInfoPanel = panel;
}

void BuildColorsDrawer(Object* carUI, GarageUIManager* ui, Ref<GarageUIManager> self) {
  // The drawer hangs off the right edge above the car bar; its tab stays on screen when closed.
  Object* colors = Group(carUI, "ColorsPanel", Spanning({0, 0}, {1, 1}));
  // The manager gets the full-screen group and not the drawer. Hiding the drawer for good goes
  // through this group, while sliding it open or shut is the SlidingPanel's work.
  ui->colorsPanel = colors;
  // Its top edge is at 152 + 356 = 508 from the bottom of the screen. The car info panel above
  // ends at 720 - 80 - 130 = 510, so a taller drawer would run into it.
  Object* drawer = Panel(colors, "ColorsDrawer", Pinned(kBottomRight, {0, kDrawerBottom}, {120, 356}), kPanel);
  auto* slide = drawer->AddComponent<SlidingPanel>();
  slide->rTransform = drawer->GetComponent<RectTransform>();
  // Positions of the drawer's right edge relative to the screen's right edge. Open, it stands 16
  // units in; closed, at 120, the drawer's whole width of 120 lies off the screen.
  slide->openXpos = -16;
  slide->openYpos = kDrawerBottom;
  slide->closedXpos = 120;
  slide->closedYpos = kDrawerBottom;
  slide->openTime = 0.3f;
  // Hung 56 units out from the drawer's left edge, which is exactly its own width. When the drawer
  // is closed, the tab takes up the last 56 units of the screen and remains clickable.
  Button* tab = MakeButton(drawer, "ColorsTab", Pinned(kLeft, {-56, 0}, {56, 120}), kAccent, "", kButtonText);
  Text* arrow = Label(tab->gameObject(), "Arrow", Spanning({0, 0}, {1, 1}), kTitle);
  arrow->text = "<";
  slide->arrow = arrow->transform();
  Ref<SlidingPanel> slideRef(slide);
  tab->onClick.Add([slideRef] {
    if (slideRef) slideRef->TogglePanel();
  });
  KeyLabel(drawer, "Title", Pinned(kTop, {0, -8}, {110, 30}), {20, TextAnchor::MiddleCenter, kWhite}, "GarageUI.Colors");
  // Swatches are 46 high and 52 apart, starting 42 below the drawer's top. The sixth starts at 42
  // + 5 x 52 = 302 and ends at 348 of the drawer's 356, so there is no room for a seventh.
  for (int i = 0; i < kPaintButtons; ++i) {
    Image* swatch = Widget<Image>(drawer, "PaintButton" + std::to_string(i), Pinned(kTop, {0, -42.0f - i * 52.0f}, {96, 46}));
    auto* button = swatch->gameObject()->AddComponent<Button>();
    // The swatch is both the button's face and the image the picker colours. DressWithArt treats
    // it as a button face, since it is the target graphic and has no sprite.
    button->targetGraphic = swatch;
    auto* picker = swatch->gameObject()->AddComponent<ColorPicker>();
    // The same index goes to the picker and to SwitchColor in the click handler below, so that the
    // swatch shown and the paint chosen agree.
    picker->colorIndex = i;
    picker->color = swatch;
    // The inset of -3 makes the highlight stand out 3 units beyond the swatch on each side. It
    // starts fully transparent, and ignores the pointer so that it does not get in the way of the
    // swatch's clicks.
    picker->highlight = Widget<Image>(swatch->gameObject(), "Highlight", Spanning({0, 0}, {1, 1}, -3));
    picker->highlight->color = Color(1, 1, 1, 0);
    picker->highlight->raycastTarget = false;
    picker->effect = Widget<Image>(swatch->gameObject(), "Effect", Pinned(kTopRight, {-4, -4}, {14, 14}));
    picker->effect->color = Color(1, 1, 1, 0.5f);
    picker->effect->raycastTarget = false;
    Object* locked = Panel(swatch->gameObject(), "Locked", Spanning({0, 0}, {1, 1}), Color(0, 0, 0, 0.65f));
    Image* lock = Widget<Image>(locked, "Lock", Pinned(kLeft, {4, 0}, {28, 28}));
    lock->sprite = Sprite("Icon_Lock", {64, 64});
    lock->raycastTarget = false;
    picker->locked = locked;
    picker->price = Label(swatch->gameObject(), "Price", Spanning({0, 0}, {1, 1}), {20, TextAnchor::MiddleCenter, kWhite});
    picker->price->raycastTarget = false;
    // The index is captured by value; a reference to the loop variable would be dead by the time
    // of a click.
    Bound(button, self, [i](GarageUIManager& g) { g.SwitchColor(i); });
  }
}

// A sibling of "CarUI", not a child, so either can be shown without the other. The build leaves
// both active; choosing between them is left to whoever uses ui->noCarUI and ui->carUI.
void BuildNoCar(Object* screen, GarageUIManager* ui, Ref<GarageUIManager> self) {
  Object* noCar = Group(screen, "NoCarUI", Spanning({0, 0}, {1, 1}));
  ui->noCarUI = noCar;
  KeyLabel(noCar, "Message", Pinned(kCentre, {0, 40}, {900, 80}), {30, TextAnchor::MiddleCenter, kWhite}, "GarageUI.NoCar");
  UiButton(noCar, "ScanFirstCarButton", Pinned(kCentre, {0, -60}, {240, 70}), "GarageUI.Scan", self,
           [](GarageUIManager& g) { g.LaunchScan(); }, kAccent);
}

void BuildPopups(Object* screen, GarageUIManager* ui, Ref<GarageUIManager> self) {
  Object* info = Popup(screen, "InfoPopup", {720, 360});
  Object* card = CardOf(info);
  // The keys are empty because the popup serves many messages. The manager keeps the
  // LocalizedLabel components, not the texts, so that a message can be given as a key.
  ui->infoPopupTitle = KeyLabel(card, "Title", Pinned(kTop, {0, -20}, {680, 56}), kTitle, "")->GetComponent<LocalizedLabel>();
  ui->infoPopupText = KeyLabel(card, "Text", Pinned(kTop, {0, -90}, {660, 180}), kBody, "")->GetComponent<LocalizedLabel>();
  // The popup is taken from the manager at the click, by which time the assignment below has been
  // made.
  UiButton(card, "InfoPopupOK", Pinned(kBottom, {0, 20}, {200, 64}), "GarageUI.OK", self,
           [](GarageUIManager& g) { g.infoPopup->SetActive(false); }, kAccent);
  ui->infoPopup = info;

  // The two notices look the same but differ in how they are written to: "NoticePopup" carries a
  // LocalizedLabel, while the colours popup has a plain text only.
  for (const char* name : {"ColorsUnlockedPopup", "NoticePopup"}) {
    Object* notice = Popup(screen, name, {640, 220});
    Object* noticeCard = CardOf(notice);
    Text* text = Label(noticeCard, "Message", Pinned(kTop, {0, -20}, {600, 110}), {26, TextAnchor::MiddleCenter, kWhite});
    // The name is a character pointer, so one side is made a std::string to compare the letters
    // and not the addresses.
    if (name == std::string("NoticePopup")) text->gameObject()->AddComponent<LocalizedLabel>();
    // A new reference in each pass, so each OK button closes its own popup.
    Ref<Object> noticeRef(notice);
    Button* ok = MakeButton(noticeCard, "OK", Pinned(kBottom, {0, 16}, {180, 60}), kAccent, "GarageUI.OK", kButtonText);
    ok->onClick.Add([noticeRef] {
      if (noticeRef) noticeRef->SetActive(false);
    });
    (name == std::string("NoticePopup") ? ui->noticePopup : ui->colorsUnlockedPopup) = notice;
  }
}

// The background serves as track picture and button at once. The name's beginning matters:
// AddClickSounds finds the sound by it, and DressWithArt uses it to keep the rounded button face
// off the track picture. No click is bound here; the caller does that.
ChallengeButton* ChallengeEntry(Object* parent, int i, const UiFrame& frame) {
  Image* background = Widget<Image>(parent, "ChallengeEntry" + std::to_string(i), frame);
  background->color = kWhite;
  auto* entry = background->gameObject()->AddComponent<ChallengeButton>();
  entry->trackImage = background;
  entry->button = background->gameObject()->AddComponent<Button>();
  entry->button->targetGraphic = background;
  entry->icon = Widget<Image>(background->gameObject(), "TypeIcon", Pinned(kTopLeft, {8, -8}, {48, 48}));
  entry->icon->raycastTarget = false;
  entry->challName = Label(background->gameObject(), "Name", Pinned(kTopLeft, {64, -6}, {156, 52}), {22, TextAnchor::MiddleLeft, kWhite});
  entry->trackName = Label(background->gameObject(), "Track", Pinned(kTopLeft, {10, -62}, {250, 50}), {18, TextAnchor::UpperLeft, kSoft});
  entry->objectiveTitle = Label(background->gameObject(), "ObjectiveTitle", Pinned(kBottomLeft, {10, 34}, {250, 24}), {18, TextAnchor::MiddleLeft, kSoft});
  entry->objective = Label(background->gameObject(), "Objective", Pinned(kBottomLeft, {10, 8}, {250, 26}), {22, TextAnchor::MiddleLeft, kGold});
  // Covers the last 8 to 44 units at the right of an entry 270 wide, so it starts at 226. The name
  // ends at 64 + 156 = 220, which keeps the two apart.
  Object* stamp = Panel(background->gameObject(), "Stamp", Pinned(kTopRight, {-8, -8}, {36, 36}), kGold);
  Label(stamp, "Tick", Spanning({0, 0}, {1, 1}), {24, TextAnchor::MiddleCenter, Color(0.1f, 0.1f, 0.1f, 1)})->text = "OK";
  entry->stamp = stamp;
  return entry;
}

// Shared by the challenge list and the leaderboard tabs. It appends to the background lists, so
// call it once for each panel; a second call would leave every variant in them twice.
void DressList(ChallengeSelectionPanel* list) {
  list->versusSprite = Sprite("Icon_Versus", {48, 48});
  list->timeAttackSprite = Sprite("Icon_TimeAttack", {48, 48});
  list->speedTrapSprite = Sprite("Icon_SpeedTrap", {48, 48});
  list->transportSprite = Sprite("Icon_Transport", {48, 48});
  // The four lists grow together, so one index means the same variant in each: index 0 is A and
  // index 4 is TestDrive, open or locked. Adding or reordering variants has to keep that pairing.
  for (const char* variant : {"A", "B", "C", "D", "TestDrive"}) {
    list->circuitBg.emplace_back(std::string("ChallengeBg_Circuit") + variant);
    list->circuitBgLocked.emplace_back(std::string("ChallengeBg_CircuitLocked") + variant);
    list->coastBg.emplace_back(std::string("ChallengeBg_Coast") + variant);
    list->coastBgLocked.emplace_back(std::string("ChallengeBg_CoastLocked") + variant);
  }
}

void BuildChallengeList(Object* screen, GarageUIManager* ui, Ref<GarageUIManager> self) {
  Object* panel = Panel(screen, "ChallengeSelection", Spanning({0, 0}, {1, 1}), Color(0.05f, 0.06f, 0.09f, 0.92f));
  // A canvas of its own lifts the list over the bars and car panels, which draw with the screen's
  // order, while popups still come out above it.
  auto* canvas = panel->AddComponent<Canvas>();
  canvas->overrideSorting = true;
  canvas->sortingOrder = kOverlayOrder;
  auto* list = panel->AddComponent<ChallengeSelectionPanel>();
  DressList(list);
  list->carName = Label(panel, "Title", Pinned(kTop, {0, -24}, {960, 56}), kTitle);
  list->unlockedSize = 1.0f;
  list->lockedSize = 0.92f;
  for (int i = 0; i < kChallengeEntries; ++i) {
    // Four columns, 290 apart and centred on the screen, at -435, -145, 145 and 435, with rows at
    // 120 and -80. Entry 5 has column 5 % 4 = 1 and row 5 / 4 = 1, so it sits at (-145, -80). Both
    // operations need integers.
    const float x = -3 * 290 * 0.5f + (i % 4) * 290.0f, y = 120 - (i / 4) * 200.0f;
    ChallengeButton* entry = ChallengeEntry(panel, i, Pinned(kCentre, {x, y}, {270, 180}));
    // The index passed on is also the entry's place in challengeButtons, filled on the next line.
    // Keep the order of that list and the captured index in step.
    Bound(entry->button.get(), self, [i](GarageUIManager& g) { g.SelectChallenge(i); });
    list->challengeButtons.emplace_back(entry);
  }
  // 14 units larger than an entry both ways, so a border of 7 shows around it. As it lies over an
  // entry, it must ignore the pointer to leave that entry clickable.
  list->selectionFrame = Widget<Image>(panel, "SelectedFrame", Pinned(kCentre, {0, 0}, {284, 194}));
  list->selectionFrame->color = Color(1.0f, 0.82f, 0.2f, 0.45f);
  list->selectionFrame->raycastTarget = false;
  UiButton(panel, "StartChallengeButton", Pinned(kBottom, {140, 40}, {240, 70}), "GarageUI.Start", self,
           [](GarageUIManager& g) { g.LaunchSelectedChallenge(); }, kAccent);
  UiButton(panel, "TestDriveButton", Pinned(kBottom, {-140, 40}, {240, 70}), "GarageUI.TestDrive", self,
           [](GarageUIManager& g) {
             // The car's test drive is its TEST_DRIVE challenge.
             GameManager* manager = GameManager::instance;
             // The selection is changed before StartTestDrive is called. Empty slots are skipped.
             // The loop does not stop at a match, so the last TEST_DRIVE challenge counts, and
             // with none, or with no game manager, the earlier selection stays.
             if (manager) {
               for (std::size_t i = 0; i < manager->validChallenges.size(); ++i)
                 if (manager->validChallenges[i] && manager->validChallenges[i]->type == ChallengeType::TEST_DRIVE)
                   manager->challengeSelectedIndex = static_cast<int32_t>(i);
             }
             g.StartTestDrive();
           });
  UiButton(panel, "ChallengeBackButton", Pinned(kTopLeft, {16, -16}, {120, 56}), "GarageUI.Back", self,
           [](GarageUIManager& g) { g.challengeSelecPanel->SetActive(false); });
  panel->SetActive(false);
  ui->challengeSelecPanel = panel;
}

// The controls here act on the LeaderboardManager put on the panel, so the garage reference goes
// unused; the manager only receives the finished panel at the end. The selected tab, the score
// rows and the privacy popups are all reached through fields of that component.
void BuildLeaderboards(Object* screen, GarageUIManager* ui, Ref<GarageUIManager> /*self*/) {
  Object* panel = Panel(screen, "LeaderBoardPanel", Spanning({0, 0}, {1, 1}), Color(0.05f, 0.06f, 0.09f, 0.95f));
  auto* canvas = panel->AddComponent<Canvas>();
  canvas->overrideSorting = true;
  canvas->sortingOrder = kOverlayOrder;
  auto* board = panel->AddComponent<LeaderboardManager>();
  Ref<LeaderboardManager> boardRef(board);
  // The counterpart of Bound for the leaderboard: it wraps an action in a handler that tests the
  // reference at each click. It captures by value, so the handlers it returns do not depend on
  // this function's locals.
  auto bound = [boardRef](std::function<void(LeaderboardManager&)> action) {
    return [boardRef, action] {
      if (boardRef) action(*boardRef);
    };
  };
  board->leaderBoardTitle = Label(panel, "Title", Pinned(kTop, {0, -16}, {900, 50}), kTitle);

  // The tabs: one per challenge of the car, the selected one lifted under its own parent.
  Object* tabs = Group(panel, "Tabs", Pinned(kTop, {0, -76}, {1240, 64}));
  // Both parents have the same frame, so a tab moved from one to the other keeps its place in the
  // row.
  board->UnselectedParent = Group(tabs, "Unselected", Spanning({0, 0}, {1, 1}))->transform();
  board->SelectedParent = Group(tabs, "Selected", Spanning({0, 0}, {1, 1}))->transform();
  // The tabs reuse the challenge list's component with smaller entries. They have no track
  // picture, track name or objective, so code that fills a ChallengeButton has to allow for those
  // references being empty.
  auto* tabList = tabs->AddComponent<ChallengeSelectionPanel>();
  DressList(tabList);
  // DressList has just set these sprites to 48 x 48, the size for the large entries. The loop runs
  // after it and over pointers, so that the panel's own sprites are shrunk to the tabs' 24 x 24
  // icons.
  for (Sprite* badge : {&tabList->versusSprite, &tabList->timeAttackSprite, &tabList->speedTrapSprite, &tabList->transportSprite})
    badge->size = {24, 24};
  // Tabs are 146 wide and 154 apart, starting at 8. The eighth starts at 8 + 7 x 154 = 1086 and
  // ends at 1232, inside the strip's 1240.
  for (int i = 0; i < kChallengeEntries; ++i) {
    Image* face = Widget<Image>(board->UnselectedParent->gameObject(), "Tab" + std::to_string(i),
                                Pinned(kLeft, {8.0f + i * 154.0f, 0}, {146, 56}));
    face->color = kFace;
    auto* entry = face->gameObject()->AddComponent<ChallengeButton>();
    entry->button = face->gameObject()->AddComponent<Button>();
    entry->button->targetGraphic = face;
    entry->icon = Widget<Image>(face->gameObject(), "TypeIcon", Pinned(kLeft, {4, 0}, {24, 24}));
    entry->icon->raycastTarget = false;
    entry->challName = Label(face->gameObject(), "Name", Pinned(kLeft, {32, 0}, {110, 52}), {16, TextAnchor::MiddleLeft, kWhite});
    entry->stamp = Panel(face->gameObject(), "Stamp", Pinned(kTopRight, {-2, -2}, {10, 10}), kGold);
    Ref<Transform> tab(face->transform());
    // Two calls with different arguments: the first takes the index of the challenge, the second
    // the tab's transform. The tab is held as a reference because it can change parents after
    // this.
    entry->button->onClick.Add([boardRef, tab, i] {
      if (!boardRef) return;
      boardRef->SelectChallenge(i);
      boardRef->SelectChall(tab.get());
    });
    tabList->challengeButtons.emplace_back(entry);
    // The first tab's transform is kept separately, so the board can start from it without
    // searching the two parents.
    if (i == 0) board->FirstChallenge = face->transform();
  }

  board->challengeTrackDisplay = Label(panel, "Track", Pinned(kTop, {0, -150}, {900, 34}), {24, TextAnchor::MiddleCenter, kSoft});
  board->challengeTypeDisplay = Label(panel, "Challenge", Pinned(kTop, {0, -184}, {900, 36}), {28, TextAnchor::MiddleCenter, kGold});

  // Builds one list and appends its labels in row order, so the same index in names, values and
  // backgrounds belongs to one row. The height follows the count: 40 + 6 x 46 = 316 for the top
  // scores and 40 + 3 x 46 = 178 for the rows around the player.
  auto rows = [&](const char* name, const char* titleKey, float x, int count, std::vector<Ref<Text>>& names,
                  std::vector<Ref<Text>>& values, std::vector<Ref<Object>>* backgrounds) {
    Object* list = Panel(panel, name, Pinned(kTop, {x, -230}, {560, 40.0f + count * 46.0f}), kPanel);
    KeyLabel(list, "Title", Pinned(kTop, {0, -4}, {540, 34}), {24, TextAnchor::MiddleCenter, kWhite}, titleKey);
    for (int r = 0; r < count; ++r) {
      Object* row = Group(list, "Row" + std::to_string(r), Pinned(kTop, {0, -42.0f - r * 46.0f}, {540, 42}));
      // Highlights are made only for a list that passes somewhere to keep them, one per row and
      // switched off, so that a single row can be marked.
      if (backgrounds) {
        Object* highlight = Panel(row, "Highlight", Spanning({0, 0}, {1, 1}), kGold);
        highlight->SetActive(false);
        backgrounds->emplace_back(highlight);
      }
      Text* rowName = Label(row, "Name", Pinned(kLeft, {8, 0}, {360, 40}), kRowName);
      // The car picture below the name.
      Widget<Image>(rowName->gameObject(), "CarPicture", Pinned(kRight, {0, 0}, {56, 28}))->color = Color(0, 0, 0, 0);
      names.emplace_back(rowName);
      values.emplace_back(Label(row, "Value", Pinned(kRight, {-8, 0}, {160, 40}), kRowValue));
    }
    return list;
  };
  rows("TopScores", "Leaderboard.TopScores", -300, kTopRows, board->topScoresNames, board->topScoresValues, nullptr);
  // The returned panel is kept because the message about a missing score hangs from this list.
  Object* around = rows("AroundYou", "Leaderboard.AroundYou", 300, kCenteredRows, board->playerCenteredScoresNames,
                        board->playerCenteredScoresValues, &board->playerCenteredBkgd);
  // Placed below the list's lower edge, in the space from 6 to 50 units under it. The list ends
  // 408 from the top of the screen, so this reaches 458 and clears the next message, which starts
  // at 460.
  board->noPlayerScore = Panel(around, "NoPlayerScore", Pinned(kBottom, {0, -50}, {540, 44}), kCard);
  KeyLabel(board->noPlayerScore.get(), "Text", Spanning({0, 0}, {1, 1}), {20, TextAnchor::MiddleCenter, kSoft}, "Leaderboard.NoPlayerScore");
  board->noPlayerScore->SetActive(false);
  board->playerScoreHidden = Panel(panel, "PlayerScoreHidden", Pinned(kTop, {300, -460}, {560, 40}), kCard);
  KeyLabel(board->playerScoreHidden.get(), "Text", Spanning({0, 0}, {1, 1}), {20, TextAnchor::MiddleCenter, kSoft}, "Leaderboard.PlayerScoreHidden");

  // Under the lists, above the bottom row: what is loading, or the way to sign in again.
  board->loadingSprite = Panel(panel, "Loading", Pinned(kBottom, {0, 100}, {700, 50}), kCard);
  board->loadingText = KeyLabel(board->loadingSprite.get(), "Text", Spanning({0, 0}, {1, 1}), {22, TextAnchor::MiddleCenter, kWhite},
                                "Leaderboard.Retrieving")->GetComponent<LocalizedLabel>();
  board->loadingSprite->SetActive(false);

  // Two buttons with the same frame and the same action, each with its own reference in the board.
  // The address of the reference decides the name, and the names have separate entries in the
  // sound table.
  for (Ref<Button>* reconnect : {&board->reconnectAndroid, &board->reconnectiOS}) {
    Button* button = MakeButton(panel, reconnect == &board->reconnectAndroid ? "ReconnectAndroid" : "ReconnectButton",
                                Pinned(kBottom, {0, 98}, {260, 56}), kAccent, "Leaderboard.Reconnect", kButtonText);
    button->onClick.Add(bound([](LeaderboardManager& b) { b.ReconnectGameServices(); }));
    button->gameObject()->SetActive(false);
    *reconnect = button;
  }

  // The privacy switch: a box whose check mark shows that the player's scores are hidden.
  Button* privacy = MakeButton(panel, "PrivacySwitch", Pinned(kBottomLeft, {40, 24}, {340, 56}), kFace, "", kButtonText);
  Object* box = Panel(privacy->gameObject(), "Box", Pinned(kLeft, {8, 0}, {40, 40}), kGaugeBack);
  // Inset by 8 on each side of a 40-unit box, so the mark is 24 x 24. The board shows or hides
  // this object, while the box itself stays.
  board->checkmark = Panel(box, "Checkmark", Spanning({0, 0}, {1, 1}, 8), kGold);
  KeyLabel(privacy->gameObject(), "Label", Pinned(kLeft, {60, 0}, {270, 50}), {22, TextAnchor::MiddleLeft, kWhite}, "Leaderboard.HideMyScores");
  // Goes through TentativeTogglePrivacy and not straight to SetPrivacy, which the answers in the
  // popups below call.
  privacy->onClick.Add(bound([](LeaderboardManager& b) { b.TentativeTogglePrivacy(); }));

  Button* share = MakeButton(panel, "LeaderboardShare", Pinned(kBottom, {0, 24}, {200, 56}), kFace, "GarageUI.Share", kButtonText);
  share->onClick.Add(bound([](LeaderboardManager& b) { b.ScreenshotAndShare(); }));
  // Its right edge is 180 in from the screen's, and the back button covers 24 to 164, which leaves
  // 16 between them.
  Button* policy = MakeButton(panel, "PrivacyPolicyLink", Pinned(kBottomRight, {-180, 24}, {220, 56}), kFace,
                              "GarageUI.Settings.PrivacyPolicy", {20, TextAnchor::MiddleCenter, Color(0.55f, 0.75f, 1, 1)});
  policy->onClick.Add(bound([](LeaderboardManager& b) { b.OpenPrivacyPolicy(); }));
  Ref<Object> panelRef(panel);
  Button* back = MakeButton(panel, "LeaderboardBack", Pinned(kBottomRight, {-24, 24}, {140, 56}), kAccent, "GarageUI.Back", kButtonText);
  // Hides the panel and nothing more. Its components stay, so the same panel is shown again at the
  // next visit.
  back->onClick.Add([panelRef] {
    if (panelRef) panelRef->SetActive(false);
  });

  // Switching the privacy off asks first; the first visit asks whether to show the scores at all.
  struct Question {
    const char* name;
    const char* key;
    bool yesHides;  // the privacy a "yes" sets
    Ref<Object>* popup;
  };
  // Each key is a prefix: ".Title" and ".Text" are added to it for the two labels, so both strings
  // must exist in the translations.
  const Question questions[] = {{"PrivacyPopup", "Leaderboard.PrivacyPopup", false, &board->privacyPopup},
                                {"FirstTimePopup", "Leaderboard.FirstTimePopup", false, &board->firstTimePopup}};
  for (const Question& question : questions) {
    // A child of the leaderboard panel, so closing the panel takes an open question with it.
    Object* popup = Popup(panel, question.name, {700, 300});
    Object* card = CardOf(popup);
    KeyLabel(card, "Title", Pinned(kTop, {0, -20}, {660, 50}), kTitle, std::string(question.key) + ".Title");
    KeyLabel(card, "Text", Pinned(kTop, {0, -80}, {640, 120}), kBody, std::string(question.key) + ".Text");
    Ref<Object> popupRef(popup);
    // Worked out now and captured as a plain value, because the question array is a local that is
    // gone by the time of a click.
    const bool first = question.popup == &board->firstTimePopup;
    Button* yes = MakeButton(card, "Yes", Pinned(kBottom, {-120, 20}, {200, 60}), kAccent, "Leaderboard.Yes", kButtonText);
    // Yes has the same effect in both popups: it closes the question and turns the privacy off, so
    // the scores are shown.
    yes->onClick.Add([boardRef, popupRef] {
      if (popupRef) popupRef->SetActive(false);
      if (boardRef) boardRef->SetPrivacy(false);
    });
    Button* no = MakeButton(card, "No", Pinned(kBottom, {120, 20}, {200, 60}), kFace, "Leaderboard.No", kButtonText);
    // No to the privacy question just closes it and leaves the setting alone. Only on the first
    // visit does it set the privacy.
    no->onClick.Add([boardRef, popupRef, first] {
      if (popupRef) popupRef->SetActive(false);
      // No to the first question is a choice too: the scores stay hidden.
      if (boardRef && first) boardRef->SetPrivacy(true);
    });
    *question.popup = popup;
  }
  panel->SetActive(false);
  ui->LeaderBoardPanel = panel;
}

// The name given to this popup is what the history button searches for under the screen, and it
// must stay a direct child there. The component sits on the card, while opening and closing switch
// the popup around it.
void BuildHistory(Object* screen, GarageUIManager* ui, Ref<GarageUIManager> self) {
  Object* panel = Popup(screen, "CarHistory", {900, 520});
  Object* card = CardOf(panel);
  auto* history = card->AddComponent<CarHistoryPanel>();
  history->garageUI = ui;
  history->carName = Label(card, "Name", Pinned(kTop, {0, -16}, {860, 50}), kTitle);
  history->carSide = Widget<Image>(card, "SideView", Pinned(kTopLeft, {24, -84}, {300, 150}));
  history->carPerfs = Label(card, "Figures", Pinned(kTopLeft, {24, -250}, {300, 190}), kBody);
  // The card is 900 wide: the picture and figures fill 24 to 324, and this column 356 to 876. It
  // ends 424 from the top, above the buttons, whose upper edge is at 444.
  history->carHistory = Label(card, "History", Pinned(kTopRight, {-24, -84}, {520, 340}), kBody);
  Ref<CarHistoryPanel> historyRef(history);
  Button* previous = MakeButton(card, "HistoryPrevious", Pinned(kBottomLeft, {24, 20}, {80, 56}), kFace, "", kButtonText);
  Label(previous->gameObject(), "Arrow", Spanning({0, 0}, {1, 1}), kTitle)->text = "<";
  previous->onClick.Add([historyRef] {
    if (historyRef) historyRef->PreviousCar();
  });
  Button* next = MakeButton(card, "HistoryNext", Pinned(kBottomRight, {-24, 20}, {80, 56}), kFace, "", kButtonText);
  Label(next->gameObject(), "Arrow", Spanning({0, 0}, {1, 1}), kTitle)->text = ">";
  next->onClick.Add([historyRef] {
    if (historyRef) historyRef->NextCar();
  });
  Ref<Object> panelRef(panel);
  Button* close = MakeButton(card, "HistoryClose", Pinned(kBottom, {0, 20}, {200, 56}), kAccent, "GarageUI.Back", kButtonText);
  close->onClick.Add([panelRef] {
    if (panelRef) panelRef->SetActive(false);
  });
  (void)self;
}

void BuildHelp(Object* screen, GarageUIManager* ui) {
  Object* panel = Popup(screen, "HelpCanvas", {820, 420});
  Object* card = CardOf(panel);
  auto* help = card->AddComponent<HelpPanel>();
  // Must match the number of help pages that have texts. The labels below start with empty keys,
  // and the panel is given them so that it can fill in each page.
  help->pageCount = kHelpPages;
  help->title = KeyLabel(card, "Title", Pinned(kTop, {0, -20}, {780, 56}), kTitle, "")->GetComponent<LocalizedLabel>();
  help->mainText = KeyLabel(card, "Text", Pinned(kTop, {0, -96}, {760, 220}), kBody, "")->GetComponent<LocalizedLabel>();
  Ref<HelpPanel> helpRef(help);
  Ref<Object> panelRef(panel);
  const std::pair<const char*, const char*> arrows[] = {{"HelpPrevious", "<"}, {"HelpNext", ">"}};
  for (auto [name, arrow] : arrows) {
    // The direction is settled once as a bool, which then picks the corner and the offset's sign
    // and is captured by the handler in place of the name.
    const bool next = std::string(name) == "HelpNext";
    Button* button = MakeButton(card, name, Pinned(next ? kBottomRight : kBottomLeft, {next ? -24.0f : 24.0f, 20}, {80, 56}), kFace, "", kButtonText);
    Label(button->gameObject(), "Arrow", Spanning({0, 0}, {1, 1}), kTitle)->text = arrow;
    button->onClick.Add([helpRef, next] {
      if (!helpRef) return;
      if (next) helpRef->NextPage(); else helpRef->PreviousPage();
    });
  }
  Button* close = MakeButton(card, "HelpClose", Pinned(kBottom, {0, 20}, {200, 56}), kAccent, "GarageUI.Back", kButtonText);
  close->onClick.Add([panelRef] {
    if (panelRef) panelRef->SetActive(false);
  });
  ui->helpCanvas = panel;
}

// The controls and settings panel the race's pause menu opens too, over the dimmed garage.
void BuildSettings(Object* screen, GarageUIManager* ui) {
  // Set up like Popup, with the same dimming and order but without a card, since
  // BuildSettingsPanel builds its contents straight on the backdrop.
  Object* backdrop = Panel(screen, "SettingsCanvas", Spanning({0, 0}, {1, 1}), kDim);
  auto* canvas = backdrop->AddComponent<Canvas>();
  canvas->overrideSorting = true;
  canvas->sortingOrder = kPopupOrder;
  BuildSettingsPanel(backdrop);
  backdrop->SetActive(false);
  ui->settingsCanvas = backdrop;
}

// A root object of its own and not a child of the screen: photo mode has to show while the garage
// screen is switched off. It therefore needs its own canvas and scaler, and BuildGarageScreen must
// give it sounds and art in separate calls.
void BuildPhotoMode(GarageUIManager* ui, Ref<GarageUIManager> self) {
  Object* overlay = Object::Create("PhotoMode");
  overlay->AddComponent<Canvas>()->sortingOrder = kOverlayOrder;
  overlay->AddComponent<CanvasScaler>()->referenceResolution = kAuthoredAt;
  UiButton(overlay, "PhotoShare", Pinned(kBottomRight, {-24, 24}, {200, 64}), "GarageUI.Share", self,
           [](GarageUIManager& g) { g.ScreenshotAndShare(); }, kAccent);
  UiButton(overlay, "PhotoBack", Pinned(kBottomLeft, {24, 24}, {160, 64}), "GarageUI.Back", self,
           [](GarageUIManager& g) {
             // Both canvases are switched here, so leaving photo mode brings back the screen with
             // whatever was open on it.
             g.photoModeCanvas->SetActive(false);
             g.screenCanvas->SetActive(true);
           });
  overlay->SetActive(false);
  ui->photoModeCanvas = overlay;
}
}  // namespace

// The pictures of the garage screens: every button without a picture of its own gets the rounded face
// (the challenge entries show their tracks), and the panels that stand free on the screen the rounded
// panel; the bars along the edges, the dimmed backdrops and the gauges stay plain.
const char* const kRoundedPanels[] = {"Progress", "CarInfoPanel", "ColorsDrawer", "Card", "TopScores", "AroundYou",
                                      "NoPlayerScore", "PlayerScoreHidden", "Loading", "Stamp"};

// Walks the whole tree and decides by object name and components. Run it when everything is built,
// since an image added later would stay plain. Unlike AddClickSounds it does not stop at the
// settings panel.
void DressWithArt(Object* object) {
  auto* image = object->GetComponent<Image>();
  const std::string& name = object->name();
  // An image that already has a sprite, such as an icon, is left alone, so a picture set by a
  // builder wins over the general one.
  if (image && image->sprite.empty()) {
    Button* button = object->GetComponent<Button>();
    // The image must be the button's own target graphic. The search with position 0 tests the
    // beginning of the name, so "ChallengeEntry0" to "ChallengeEntry7" are all left out, while
    // "Tab0" gets the rounded face.
    if (button && button->targetGraphic.get() == image && name.rfind("ChallengeEntry", 0) != 0) {
      DressAsButton(button);
    } else if (!button && std::find(std::begin(kRoundedPanels), std::end(kRoundedPanels), name) != std::end(kRoundedPanels)) {
      DressAsPanel(image);
    }
  }
  Transform* t = object->transform();
  for (int i = 0; i < t->childCount(); ++i) DressWithArt(t->GetChild(i)->gameObject());
}

// The order here matters in places: the manager exists before the builders that fill its fields,
// the info panel comes before the car bar that copies its reference, and sounds and art come after
// every button and panel has been made. Call it once for a scene, since each call creates a new
// set of root objects.
void BuildGarageScreen() {
  Object* screen = Object::Create("GarageScreen");
  // A frame of its own, so the screens on their own canvases below it lie in its scaled frame too.
  Place(screen, Spanning({0, 0}, {1, 1}));
  screen->AddComponent<Canvas>()->sortingOrder = kScreenOrder;
  screen->AddComponent<CanvasScaler>()->referenceResolution = kAuthoredAt;
  auto* ui = screen->AddComponent<GarageUIManager>();
  // Made once and handed by value to the builders, which copy it into their handlers.
  Ref<GarageUIManager> self(ui);
  ui->screenCanvas = screen;
  BuildTopBar(screen, ui, self);
  // Under the top bar, between the progress and the car panels; the popups come over it.
  BuildSaveProblemBanner(screen, Pinned(kTop, {0, -72}, {560, 76}), 19);
  Object* carUI = Group(screen, "CarUI", Spanning({0, 0}, {1, 1}));
  ui->carUI = carUI;
  BuildProgress(carUI, ui);
  BuildCarInfo(carUI, ui);
  BuildCarBar(carUI, ui, self);
  BuildColorsDrawer(carUI, ui, self);
  BuildNoCar(screen, ui, self);
  BuildChallengeList(screen, ui, self);
  BuildLeaderboards(screen, ui, self);
  BuildHistory(screen, ui, self);
  BuildHelp(screen, ui);
  BuildSettings(screen, ui);
  BuildPopups(screen, ui, self);
  BuildPhotoMode(ui, self);
  // After the last builder, so that no button is missed. The photo overlay lies outside the
  // screen's tree and needs the second call.
  AddClickSounds(screen, self);
  AddClickSounds(ui->photoModeCanvas.get(), self);
  DressWithArt(screen);
  DressWithArt(ui->photoModeCanvas.get());
  // The car panels wait for the first selection.
  ui->carInfoPanel->SetActive(false);
  // The whole group goes off, tab included, so the drawer cannot be opened until it is shown
  // again.
  ui->colorsPanel->SetActive(false);
  Object::Create("EventSystem")->AddComponent<EventSystem>();
}

}  // namespace game
