// "Car_Scan_ms" and "Car_Scan_id": the scan screens of the two regions. Each holds the AR camera with
// its region's dataset, one recognition target per toy (its object named after the car ID), the
// camera's focus keeper and the screen: the camera picture, the viewfinder corners that turn green on
// a recognition, the instruction, the gauge with its percentage, the close button, the support popup
// with its photo mode, the service-code field and the development build's tracking line.
#include "engine/ar/ArController.h"
#include "engine/ar/ImageTargetBehaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/localization/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/devoptions/DebugOptionsPanel.h"
#include "game/scan/CameraFocus.h"
#include "game/scan/CarScanManager.h"
#include "game/scan/CustomTrackableEventHandler.h"
#include "game/scan/PackageTargetName.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/UiLayout.h"

#include <array>
#include <string>

namespace game {
using namespace engine;

namespace {
// The toys on sale in both regions; each region's dataset has one package target per toy.
constexpr std::array<const char*, 12> kToys{"ALDA", "BREN", "CORO", "DAVI", "ESKO", "GOLA",
                                            "HUXE", "IVRA", "JOLT", "KELO", "LUMA", "MIRO"};
constexpr float kGaugeFillTime = 2.0f;
// The gauge's 600 units are divided by this, which gives each segment a cell 60 wide.
constexpr int kGaugeSegments = 10;
constexpr int kScreenOrder = 10;
// One above kScreenOrder, so the photo mode's buttons sort over the scan screen.
constexpr int kPhotoModeOrder = 11;
// The texture name the camera picture is shown under.
constexpr const char* kCameraTexture = "ScanCamera";

// Authored at 1280 x 720.
constexpr Vector2 kTop{0.5f, 1}, kBottom{0.5f, 0}, kTopLeft{0, 1}, kTopRight{1, 1}, kBottomLeft{0, 0},
    kBottomRight{1, 0}, kCentre{0.5f, 0.5f};
constexpr UiFrame kFullScreen = Spanning({0, 0}, {1, 1});
// The camera's 4:3 picture, as high as the screen, centred on the backdrop.
constexpr UiFrame kCameraFrame = Pinned(kCentre, {0, 0}, {960, 720});
constexpr UiFrame kInstructionFrame = Pinned(kBottom, {0, 150}, {900, 60});
// Covers the same strip of the screen as the instruction, so the two would overlap if both were
// active; the feedback starts hidden.
constexpr UiFrame kFeedbackFrame = Pinned(kBottom, {0, 110}, {640, 140});
constexpr UiFrame kScanningFrame = Pinned(kTop, {0, 0}, {640, 50});
constexpr UiFrame kGaugeFrame = Pinned(kCentre, {0, -4}, {600, 36});
constexpr UiFrame kPercentFrame = Pinned(kBottom, {0, 0}, {640, 44});
constexpr UiFrame kCloseFrame = Pinned(kTopLeft, {24, -24}, {72, 72});
constexpr UiFrame kCantScanFrame = Pinned(kBottomRight, {-24, 24}, {340, 64});
constexpr UiFrame kCodeFrame = Pinned(kBottomLeft, {24, 24}, {300, 56});
// Sits just above the code field, whose top is at 24 + 56 = 80, so moving or resizing the field
// means moving this as well.
constexpr UiFrame kCodeLabelFrame = Pinned(kBottomLeft, {24, 84}, {300, 32});
constexpr UiFrame kDebugFrame = Pinned(kTopRight, {-24, -24}, {520, 36});
constexpr UiFrame kPopupFrame = Pinned(kCentre, {0, 0}, {720, 360});
constexpr UiFrame kPopupTitleFrame = Pinned(kTop, {0, -24}, {660, 56});
constexpr UiFrame kPopupTextFrame = Pinned(kCentre, {0, 20}, {640, 140});
// The popup's two buttons lie 150 to either side of the middle and are 260 wide, which leaves a
// gap of 40 between them.
constexpr UiFrame kPopupPhotoFrame = Pinned(kBottom, {-150, 28}, {260, 64});
constexpr UiFrame kPopupCloseFrame = Pinned(kBottom, {150, 28}, {260, 64});
constexpr UiFrame kShutterFrame = Pinned(kBottom, {0, 40}, {120, 120});
constexpr UiFrame kPhotoBackFrame = Pinned(kBottomLeft, {24, 24}, {200, 64});
// The viewfinder: four corner brackets around the middle of the screen.
constexpr float kFinderHalfWidth = 380, kFinderHalfHeight = 230, kBracket = 70, kBracketThickness = 10;

constexpr Color kWhite{1, 1, 1, 1};
// Fully opaque, as it fills the strips that the narrower camera picture leaves at the sides.
constexpr Color kDimmed{0.05f, 0.06f, 0.08f, 1};
constexpr Color kPanel{0.1f, 0.12f, 0.16f, 0.94f};
constexpr Color kButton{0.95f, 0.55f, 0.1f, 1};
constexpr Color kGaugeSegment{0.2f, 0.85f, 0.3f, 1};
constexpr Color kScanned{0.2f, 0.85f, 0.3f, 1};
constexpr TextStyle kInstructionStyle{34, TextAnchor::MiddleCenter, kWhite};
constexpr TextStyle kScanningStyle{32, TextAnchor::MiddleCenter, kWhite};
constexpr TextStyle kPercentStyle{36, TextAnchor::MiddleCenter, kWhite};
constexpr TextStyle kButtonStyle{28, TextAnchor::MiddleCenter, kWhite};
constexpr TextStyle kSmallStyle{22, TextAnchor::MiddleLeft, kWhite};
constexpr TextStyle kDebugStyle{22, TextAnchor::MiddleRight, Color{1, 1, 0.4f, 1}};
constexpr TextStyle kTitleStyle{38, TextAnchor::MiddleCenter, kWhite};
constexpr TextStyle kBodyStyle{26, TextAnchor::MiddleCenter, kWhite};

// Takes the finished label text, not a localisation key: callers pass the result of Localize or a
// plain symbol such as "X". The click handler is left for the caller to add to the returned
// button.
Button* MakeButton(Object* parent, const std::string& name, const UiFrame& frame, const std::string& label) {
  auto* face = Widget<Image>(parent, name, frame);
  face->color = kButton;
  Label(face->gameObject(), "Label", kFullScreen, kButtonStyle)->text = label;
  return face->gameObject()->AddComponent<Button>();
}

// Makes eight bars, two for each corner, and registers every one in colorsToChangeWhenScanned; a
// bar left out of that list would not be recoloured with the rest.
void BuildViewfinder(Object* screen, CarScanManager* manager) {
  Object* finder = Child(screen, "Viewfinder");
  Place(finder, kFullScreen);
  const float sx[2] = {-1, 1}, sy[2] = {-1, 1};
  int n = 0;
  for (float x : sx) {
    for (float y : sy) {
      const Vector2 corner(x * kFinderHalfWidth, y * kFinderHalfHeight);
      // Points from the corner towards the middle. Each bar is shifted by half its length this
      // way, so that it starts at the corner instead of being centred on it. For the corner (-380,
      // -230) the horizontal bar is centred at (-345, -230) and spans x from -380 to -310, and the
      // vertical one is centred at (-380, -195).
      const Vector2 inward(-x, -y);
      // One bracket: a horizontal and a vertical bar meeting at the corner.
      const UiFrame across = Pinned(kCentre, corner + Vector2(inward.x * kBracket * 0.5f, 0), {kBracket, kBracketThickness});
      const UiFrame along = Pinned(kCentre, corner + Vector2(0, inward.y * kBracket * 0.5f), {kBracketThickness, kBracket});
      for (const UiFrame& frame : {across, along}) {
        auto* bar = Widget<Image>(finder, "Bracket" + std::to_string(n++), frame);
        bar->color = kWhite;
        manager->colorsToChangeWhenScanned.emplace_back(bar);
      }
    }
  }
}

// Builds the progress display and hands its parts to the manager. The manager receives the gauge's
// transform and not a list of segments, so the segments should stay the gauge's only children, in
// order from left to right.
void BuildFeedback(Object* screen, CarScanManager* manager) {
  Object* feedback = Child(screen, "ScanningFeedback");
  Place(feedback, kFeedbackFrame);
  Label(feedback, "Scanning", kScanningFrame, kScanningStyle)->text = Localize("CarScan.Scanning");
  auto* gauge = Widget<Image>(feedback, "Gauge", kGaugeFrame);
  gauge->color = Color{0, 0, 0, 0.5f};
  const float width = kGaugeFrame.size.x / kGaugeSegments;
  for (int i = 0; i < kGaugeSegments; ++i) {
    // Leaves 3 units free on each side of a segment within its cell: for i = 1 the cell runs from
    // 60 to 120 and the segment from 63 to 117. The height is 8 less than the gauge's, so the dark
    // background shows as a border.
    const UiFrame frame = Pinned({0, 0.5f}, {width * i + 3, 0}, {width - 6, kGaugeFrame.size.y - 8});
    // The frame is rebuilt with {0, 0.5} spelled out, the middle of the left edge, because the
    // positions above are worked out for a segment's left edge.
    auto* segment = Widget<Image>(gauge->gameObject(), "Segment" + std::to_string(i + 1),
                                  UiFrame{frame.anchorMin, frame.anchorMax, {0, 0.5f}, frame.position, frame.size});
    segment->color = kGaugeSegment;
    // All segments start switched off, so the gauge is empty when the feedback first appears.
    segment->gameObject()->SetActive(false);
  }
  manager->fullGaugeParent = gauge->transform();
  manager->percentageText = Label(feedback, "Percentage", kPercentFrame, kPercentStyle);
  manager->scanningFeedback = feedback;
  feedback->SetActive(false);
}

// Builds the popup hidden and stores it in the manager's infoPopup. Its texts are localised here,
// once, when the scene is built.
void BuildSupportPopup(Object* screen, CarScanManager* manager) {
  auto* popup = Widget<Image>(screen, "InfoPopup", kPopupFrame);
  popup->color = kPanel;
  Object* panel = popup->gameObject();
  Label(panel, "Title", kPopupTitleFrame, kTitleStyle)->text = Localize("CarScan.CantScanPopup.Title");
  Label(panel, "Text", kPopupTextFrame, kBodyStyle)->text = Localize("CarScan.CantScanPopup.Text");
  // The handlers hold plain pointers. That works because the popup is a child of the screen object
  // that carries the manager, so the buttons do not outlive either.
  MakeButton(panel, "PhotoMode", kPopupPhotoFrame, Localize("CarScan.TakePhoto"))->onClick.Add([manager, panel] {
    // The popup is put away first, so it is no longer open when photo mode begins.
    panel->SetActive(false);
    manager->PhotoMode();
  });
  MakeButton(panel, "ClosePopup", kPopupCloseFrame, "X")->onClick.Add([panel] { panel->SetActive(false); });
  manager->infoPopup = panel;
  panel->SetActive(false);
}

// Uses a root canvas of its own instead of a child of the scan screen, so it can be shown while
// that screen is hidden. Its buttons keep a plain pointer to the manager on the other root object,
// so the manager must live as long as this canvas does.
void BuildPhotoMode(CarScanManager* manager) {
  Object* photo = Object::Create("PhotoModeCanvas");
  photo->AddComponent<Canvas>()->sortingOrder = kPhotoModeOrder;
  photo->AddComponent<CanvasScaler>()->referenceResolution = {1280, 720};
  MakeButton(photo, "TakePicture", kShutterFrame, "O")->onClick.Add([manager] { manager->TakePicture(); });
  MakeButton(photo, "Back", kPhotoBackFrame, "<")->onClick.Add([manager] { manager->ClosePhotoMode(); });
  manager->photoModeCanvas = photo;
  photo->SetActive(false);
}

// Creates the manager and returns it through the reference parameter. The component comes before
// the widgets because the builders called below write their parts into it.
void BuildScreen(CarScanManager*& manager) {
  Object* screen = Object::Create("CarScanScreen");
  auto* canvas = screen->AddComponent<Canvas>();
  canvas->sortingOrder = kScreenOrder;
  screen->AddComponent<CanvasScaler>()->referenceResolution = {1280, 720};
  manager = screen->AddComponent<CarScanManager>();
  manager->screenCanvas = canvas;
  manager->gaugeFillTime = kGaugeFillTime;
  manager->scannedColor = kScanned;
  // Read each time the scene is built; if the resource is absent, the manager gets empty settings.
  manager->settings = ScanSettings::Load();
  manager->startDebugPanel = StartDebugOptionsPanel;

  // Opaque and as large as the screen, so it has to be created before the other widgets to lie
  // beneath them.
  Widget<Image>(screen, "Backdrop", kFullScreen)->color = kDimmed;
  // The picture is linked by name only: the AR controller is given the same kCameraTexture as its
  // pictureTexture, and the two must match.
  Widget<RawImage>(screen, "CameraPicture", kCameraFrame)->texture = kCameraTexture;
  BuildViewfinder(screen, manager);
  Text* instruction = Label(screen, "PreScanText", kInstructionFrame, kInstructionStyle);
  instruction->text = Localize("CarScan.Instruction");
  manager->preScanText = instruction->gameObject();
  BuildFeedback(screen, manager);
  // The handlers below capture this pointer by value, so they do not depend on the caller's
  // variable, which is gone by the time a button is pressed.
  CarScanManager* m = manager;
  MakeButton(screen, "Close", kCloseFrame, "X")->onClick.Add([m] { m->CloseScanMode(); });
  MakeButton(screen, "CantScan", kCantScanFrame, Localize("CarScan.CantScan"))->onClick.Add([m] { m->PressCantScan(); });
  Label(screen, "ServiceCodeLabel", kCodeLabelFrame, kSmallStyle)->text = Localize("CarScan.ServiceCode");
  auto* fieldFace = Widget<Image>(screen, "ServiceCode", kCodeFrame);
  fieldFace->color = Color{0, 0, 0, 0.6f};
  auto* field = fieldFace->gameObject()->AddComponent<InputField>();
  // More than the twelve characters of a developer code, so the field does not cut one short.
  field->characterLimit = 32;
  field->textComponent = Label(fieldFace->gameObject(), "Text", kFullScreen, kSmallStyle);
  // The handler ignores the text it is given; the manager has the field itself through
  // serviceCodeField, set just below.
  field->onEndEdit.Add([m](const std::string&) { m->CheckServiceCode(); });
  manager->serviceCodeField = field;
  manager->debugScanStateText = Label(screen, "DebugScanState", kDebugFrame, kDebugStyle);
  BuildSupportPopup(screen, manager);
  BuildPhotoMode(manager);
}

// Builds one region's scene; the regions differ only in the dataset name. The camera, the targets
// and the screen are separate root objects, tied together by names: the dataset, the camera
// texture and the target names.
void BuildCarScanScene(const char* dataset) {
  Object* camera = Object::Create("ARCamera");
  auto* controller = camera->AddComponent<ar::ArController>();
  controller->dataset = dataset;
  controller->pictureTexture = kCameraTexture;
  camera->AddComponent<CameraFocus>();
  Object* targets = Object::Create("ImageTargets");
  for (const char* car : kToys) {
    // The object's name is data here, since the event handler passes it on as the car ID. It must
    // stay the bare ID, such as ALDA, while the target is looked up as ALDA_Package.
    Object* toy = Child(targets, car);
    toy->AddComponent<ar::ImageTargetBehaviour>()->targetName = PackageTargetName(car);
    toy->AddComponent<CustomTrackableEventHandler>();
  }
  CarScanManager* manager = nullptr;
  BuildScreen(manager);
  Object::Create("EventSystem")->AddComponent<EventSystem>();
}
}  // namespace

// Both names must equal the base name of a .dat and .xml pair in kRecognitionDatasetFiles, without
// the extension, because those are the files the boot copies.
void BuildCarScanSceneMY() { BuildCarScanScene("Kestrani_Volturna_OT"); }
void BuildCarScanSceneID() { BuildCarScanScene("Volturna_ID_OT"); }

}  // namespace game
