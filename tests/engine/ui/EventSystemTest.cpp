/*
 * Drives the widgets as a player would: pointer, text and key events are scripted for given
 * frames, the frames are run, and the tests read the callbacks, values and selection that result.
 * Buttons made here record their names in a shared list of clicks, which shows both whether and
 * how often a click arrived. Other tests call the widgets directly to compare that path with the
 * pointer's. Frame numbers matter: events have to be scripted before their frame runs.
 */
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiFixture.h"

#include <string>
#include <vector>

namespace engine {
namespace {

class EventSystemTest : public testing::UiFixture {
 protected:
  // A button with its image at `position` from the screen centre.
  Button* MakeButton(const std::string& name, Component* parent, Vector2 position, Vector2 size = {100, 50}) {
    Image* image = Picture(name, parent, position, size);
    Button* button = image->gameObject()->AddComponent<Button>();
    button->targetGraphic = image;
    // The name is copied into the callback, as the reference may be dead by the time of the click.
    button->onClick.Add([this, name] { clicks.push_back(name); });
    return button;
  }
  std::vector<std::string> clicks;
  // A widget placed at {0, 0} on the canvas lies under this point.
  const Vector2 centre{500, 250};
};

TEST_F(EventSystemTest, ClickOnAButtonRunsItsCallbacksOnceAndSelectsIt) {
  Button* ok = MakeButton("ok", canvas, {0, 0});
  // Presses in frame 2 and releases in frame 3, so the first two frames end with the button held
  // down.
  script->Click(2, centre);
  Frames(2);
  EXPECT_TRUE(clicks.empty());  // pressed, not yet released
  EXPECT_TRUE(ok->isPointerDown());
  // The press alone selects; the release is needed only for the click.
  EXPECT_EQ(events->currentSelectedGameObject(), ok->gameObject());
  Frames(1);
  EXPECT_EQ(clicks, (std::vector<std::string>{"ok"}));
  EXPECT_FALSE(ok->isPointerDown());
  Frames(2);
  EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(EventSystemTest, ClickIsSeenBeforeComponentsUpdateInItsFrame) {
  MakeButton("ok", canvas, {0, 0});
  struct Watcher : Component {
    std::vector<std::string>* clicks;
    std::size_t seen = 0;
    void Update() override {
      // Components update after the event system has handled the release, so the click must
      // already be counted here. A count of 0 would mean that game code sees a click one frame
      // late.
      if (Input::GetMouseButtonUp(0)) seen = clicks->size();
    }
  };
  Watcher* watcher = Object::Create("watcher")->AddComponent<Watcher>();
  watcher->clicks = &clicks;
  ClickAt(centre);
  EXPECT_EQ(watcher->seen, 1u);
}

TEST_F(EventSystemTest, ReleaseAwayFromTheButtonIsNoClick) {
  MakeButton("ok", canvas, {0, 0});
  script->AtFrame(2, InputEvent::PointerDown(centre));
  // The button covers x 450 to 550 and y 225 to 275, so the pointer is well outside it when
  // released.
  script->AtFrame(3, InputEvent::PointerMove({900, 450}));
  script->AtFrame(4, InputEvent::PointerUp({900, 450}));
  Frames(5);
  EXPECT_TRUE(clicks.empty());
}

TEST_F(EventSystemTest, UnusableOrCoveredButtonsAreNotClicked) {
  struct Case {
    const char* label;
    std::function<void(Button*)> change;
    // What Press must return. A cover blocks only the pointer, so that button can still be pressed
    // from code, whereas a disabled or non-interactable one refuses both ways.
    bool pressableFromCode;
  };
  const Case cases[] = {
      {"not interactable", [](Button* b) { b->interactable = false; }, false},
      {"disabled button component", [](Button* b) { b->SetEnabled(false); }, false},
      {"group not interactable",
       [this](Button*) { canvas->gameObject()->AddComponent<CanvasGroup>()->interactable = false; }, false},
      {"covered by a panel", [this](Button*) { Picture("panel", canvas, {0, 0}, {300, 300}); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Button* button = MakeButton("ok", canvas, {0, 0});
    c.change(button);
    ClickAt(centre);
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(events->currentSelectedGameObject(), nullptr);
    EXPECT_EQ(button->Press(), c.pressableFromCode);
    // Press in the covered case adds a click of its own, which must not leak into a following
    // case.
    clicks.clear();
    // Fresh widgets for the next case.
    Object::DestroyImmediate(canvas->gameObject());
    // The fixture's pointer has to be set anew, because the next case hangs its button on it.
    canvas = MakeCanvas("Canvas", 0);
  }
}

TEST_F(EventSystemTest, ButtonUnderATextLabelIsStillClicked) {
  Button* ok = MakeButton("ok", canvas, {0, 0});
  Object* label = Object::Create("label");
  label->transform()->SetParent(ok->transform(), false);
  label->AddComponent<Text>()->text = "OK";
  ClickAt(centre);
  // The label has no click callback; the click on it reaches the button it is a child of.
  EXPECT_EQ(clicks, (std::vector<std::string>{"ok"}));
}

TEST_F(EventSystemTest, PressOnNothingClearsTheSelection) {
  Button* ok = MakeButton("ok", canvas, {0, 0});
  ClickAt(centre);
  EXPECT_EQ(events->currentSelectedGameObject(), ok->gameObject());
  ClickAt({20, 20});
  EXPECT_EQ(events->currentSelectedGameObject(), nullptr);
}

TEST_F(EventSystemTest, PressFromCodeNeedsNoPointer) {
  Button* ok = MakeButton("ok", canvas, {0, 0});
  EXPECT_TRUE(ok->Press());
  EXPECT_EQ(clicks, (std::vector<std::string>{"ok"}));
}

TEST_F(EventSystemTest, ToggleFlipsOnClickAndGroupsAreExclusive) {
  std::vector<std::pair<std::string, bool>> changes;
  ToggleGroup* group = Object::Create("group")->AddComponent<ToggleGroup>();
  auto make = [&](const std::string& name, Vector2 at) {
    Toggle* t = Picture(name, canvas, at, {80, 80})->gameObject()->AddComponent<Toggle>();
    t->group = group;
    // The name is copied because the callback outlives this call, while the list is shared by
    // reference so that the order across both toggles is kept.
    t->onValueChanged.Add([&changes, name](bool on) { changes.push_back({name, on}); });
    return t;
  };
  Toggle* touch = make("touch", {-200, 0});
  Toggle* tilt = make("tilt", {0, 0});
  // The touch toggle's centre: 500 - 200 = 300.
  ClickAt({300, 250});
  EXPECT_TRUE(touch->isOn());
  ClickAt(centre);
  EXPECT_TRUE(tilt->isOn());
  EXPECT_FALSE(touch->isOn());
  ClickAt(centre);  // the last one on stays on
  EXPECT_TRUE(tilt->isOn());
  // The toggle that loses its place reports off before the new one reports on, and the click on
  // the one already on reports nothing.
  EXPECT_EQ(changes, (std::vector<std::pair<std::string, bool>>{{"touch", true}, {"touch", false}, {"tilt", true}}));
  group->allowSwitchOff = true;
  // With switching off allowed, the same click that was ignored before turns tilt off and leaves
  // the group with none on.
  ClickAt(centre);
  EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(EventSystemTest, SliderFollowsThePointerAcrossItsWidth) {
  Slider* slider = Picture("slider", canvas, {0, 0}, {400, 40})->gameObject()->AddComponent<Slider>();  // x 300..700
  std::vector<float> values;
  slider->onValueChanged.Add([&](float v) { values.push_back(v); });
  script->AtFrame(2, InputEvent::PointerDown({400, 250}));
  script->AtFrame(3, InputEvent::PointerMove({600, 260}));
  script->AtFrame(4, InputEvent::PointerMove({900, 260}));  // past the end: the maximum
  script->AtFrame(5, InputEvent::PointerUp({900, 260}));
  Frames(6);
  // The value is the pointer's share of the width: (400 - 300) / 400 = 0.25 and (600 - 300) / 400
  // = 0.75. The release at 900 changes nothing and so adds no fourth entry.
  EXPECT_EQ(values, (std::vector<float>{0.25f, 0.75f, 1.0f}));
}

TEST_F(EventSystemTest, SliderValueStaysInItsRange) {
  Slider* slider = Object::Create("slider")->AddComponent<Slider>();
  slider->SetRange(1.0f, 3.0f);
  // The range applies to the current value at once, without a call to SetValue.
  EXPECT_EQ(slider->value(), 1.0f);
  slider->SetWholeNumbers(true);
  slider->SetValue(2.4f);
  // 2.4 is rounded to the whole number 2; 9 below is cut to the maximum, 3.
  EXPECT_EQ(slider->value(), 2.0f);
  slider->SetValue(9.0f);
  EXPECT_EQ(slider->value(), 3.0f);
  EXPECT_FLOAT_EQ(slider->normalizedValue(), 1.0f);
  LogCapture log;
  slider->SetValue(std::nanf(""));
  slider->SetRange(5.0f, 4.0f);
  EXPECT_EQ(slider->value(), 3.0f);
  EXPECT_EQ(slider->maxValue(), 3.0f);
  // A value that is not a number and a range whose minimum exceeds its maximum are both refused,
  // with one log line each, and the old state stays.
  EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(EventSystemTest, InputFieldTakesTypedTextUntilReturn) {
  Image* box = Picture("name", canvas, {0, 0}, {300, 40});
  InputField* field = box->gameObject()->AddComponent<InputField>();
  Text* shown = Frame("text", box, {0, 0}, {300, 40})->gameObject()->AddComponent<Text>();
  field->textComponent = shown;
  // The limit counts characters, not bytes: "Zoë" takes 3 of 5, so two of the three exclamation
  // marks fit, and Backspace then leaves "Zoë!". Counted in UTF-8 bytes, "Zoë" would take 4, only
  // one mark would fit, and "Zoë" would remain.
  field->characterLimit = 5;
  std::vector<std::string> ended;
  field->onEndEdit.Add([&](const std::string& text) { ended.push_back(text); });

  ClickAt(centre);
  EXPECT_TRUE(field->isFocused());
  // Frames are counted from the current one, since ClickAt has already used some up.
  script->AtFrame(Time::frameCount() + 1, InputEvent::Text("Zoë"));
  script->AtFrame(Time::frameCount() + 2, InputEvent::Text("\t!!!"));  // control characters are not text
  script->KeyPress(Time::frameCount() + 3, KeyCode::Backspace);
  Frames(4);
  EXPECT_EQ(field->text(), "Zoë!");
  EXPECT_EQ(shown->text, "Zoë!");
  EXPECT_TRUE(ended.empty());

  script->KeyPress(Time::frameCount() + 1, KeyCode::Return);
  Frames(2);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ended, (std::vector<std::string>{"Zoë!"}));
}

TEST_F(EventSystemTest, InputFieldEditEndsWhenTheSelectionMoves) {
  InputField* field = Picture("name", canvas, {0, 0}, {300, 40})->gameObject()->AddComponent<InputField>();
  field->SetText("Ada");
  std::vector<std::string> ended;
  field->onEndEdit.Add([&](const std::string& text) { ended.push_back(text); });
  ClickAt(centre);
  // A press on empty space clears the selection, and that ends the edit with the unchanged text.
  ClickAt({20, 20});
  EXPECT_EQ(ended, (std::vector<std::string>{"Ada"}));
  field->readOnly = true;
  ClickAt(centre);
  // A read-only field can be clicked but does not take the focus.
  EXPECT_FALSE(field->isFocused());
}

TEST_F(EventSystemTest, DisabledInputFieldDropsItsFocusWithoutEndingTheEdit) {
  InputField* field = Picture("name", canvas, {0, 0}, {300, 40})->gameObject()->AddComponent<InputField>();
  int ended = 0;
  field->onEndEdit.Add([&](const std::string&) { ++ended; });
  ASSERT_TRUE(field->ActivateInputField());
  field->SetEnabled(false);
  EXPECT_FALSE(field->isFocused());
  // Disabling abandons the edit, so listeners get no text, unlike when Return or a new selection
  // ends it.
  EXPECT_EQ(ended, 0);
  EXPECT_FALSE(field->ActivateInputField());
}

TEST_F(EventSystemTest, DraggingAScrollViewScrollsItInsteadOfClicking) {
  RectTransform* view = Picture("view", canvas, {0, 0}, {200, 200})->rectTransform();  // y 150..350
  RectTransform* content = Frame("content", view, {0, 0}, {200, 1000});
  // Anchored along the view's whole top edge with the pivot at the top centre, the content takes
  // the view's width, which is why the width in sizeDelta is 0.
  content->anchorMin = {0, 1};
  content->anchorMax = {1, 1};
  content->pivot = {0.5f, 1};
  content->sizeDelta = {0, 1000};  // top at the view's top, 800 hidden below
  ScrollRect* scroll = view->gameObject()->AddComponent<ScrollRect>();
  scroll->content = content;
  scroll->horizontal = false;
  MakeButton("row", content, {0, -450}, {200, 100});  // a row over the view's centre
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 1e-5f);

  script->AtFrame(2, InputEvent::PointerDown(centre));
  script->AtFrame(3, InputEvent::PointerMove({500, 255}));  // within the drag threshold
  script->AtFrame(4, InputEvent::PointerMove({500, 450}));  // content up by 200
  script->AtFrame(5, InputEvent::PointerUp({500, 450}));
  Frames(6);
  EXPECT_TRUE(clicks.empty());
  // The position runs from 1 at the top to 0 at the bottom over the 800 hidden pixels: 1 - 200 /
  // 800 = 0.75.
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.75f, 1e-4f);

  scroll->SetNormalizedPosition({0, 0});  // the bottom end
  // At the bottom end the content's lower edge meets the view's lower edge, y 150.
  EXPECT_NEAR(content->GetWorldCorners()[0].y, 150.0f, 1e-3f);
  // Six frames have run, so the second drag is scripted from frame 7 on.
  script->AtFrame(7, InputEvent::PointerDown(centre));
  script->AtFrame(8, InputEvent::PointerMove({500, 1000}));  // cannot scroll past the end
  script->AtFrame(9, InputEvent::PointerUp({500, 1000}));
  Frames(3);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.0f, 1e-5f);
}

}  // namespace
}  // namespace engine
