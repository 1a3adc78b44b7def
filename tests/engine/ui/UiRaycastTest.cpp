/*
 * Checks which UI graphics a screen point hits and in what order, topmost first. Tests lay
 * overlapping images or texts around the screen centre, then compare the names returned by the ray
 * cast. Canvas sorting, sibling order, enabled and active state, and canvas groups on the
 * ancestors all take part in the result. Changes are made directly on the live objects and count
 * at the next query, without running a frame.
 */
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRaycast.h"
#include "tests/engine/ui/UiFixture.h"

#include <vector>

namespace engine {
namespace {

class UiRaycastTest : public testing::UiFixture {
 protected:
  // Keeps the order of the ray cast, so comparing name lists checks stacking as well as
  // membership.
  std::vector<std::string> HitsAt(Vector2 at) {
    std::vector<std::string> names;
    for (const RaycastResult& r : UiRaycast::All(at)) names.push_back(r.gameObject->name());
    return names;
  }
  const Vector2 centre{500, 250};
};

using Names = std::vector<std::string>;

// Drawing goes depth first: back, its child badge, then the later sibling front. Hits come in the
// reverse order. At (500, 400) only back is left, since it reaches up to y = 450 and front stops
// at 300.
TEST_F(UiRaycastTest, LaterSiblingsAndChildrenAreOnTop) {
  Image* back = Picture("back", canvas, {0, 0}, {400, 400});
  Picture("front", canvas, {0, 0}, {100, 100});
  Picture("badge", back, {0, 0}, {50, 50});
  EXPECT_EQ(HitsAt(centre), (Names{"front", "badge", "back"}));
  EXPECT_EQ(HitsAt({500, 400}), (Names{"back"}));
  EXPECT_TRUE(HitsAt({10, 10}).empty());
  EXPECT_TRUE(EventSystem::IsPointerOverUIElement(centre));
  EXPECT_FALSE(EventSystem::IsPointerOverUIElement({10, 10}));
}

// Without overrideSorting the nested canvas stays within its parent's order, below the popup at 5
// but above its earlier sibling hud. With the override its own 9 counts and beats 5.
TEST_F(UiRaycastTest, HigherCanvasOrderWinsWhateverTheHierarchy) {
  Canvas* popup = MakeCanvas("PopupCanvas", 5);
  Picture("popup", popup, {0, 0}, {100, 100});
  Picture("hud", canvas, {0, 0}, {100, 100});
  Canvas* nested = Frame("nested", canvas, {0, 0}, {100, 100})->gameObject()->AddComponent<Canvas>();
  Picture("inNested", nested, {0, 0}, {100, 100});
  EXPECT_EQ(HitsAt(centre), (Names{"popup", "inNested", "hud"}));
  nested->overrideSorting = true;
  nested->sortingOrder = 9;
  EXPECT_EQ(HitsAt(centre), (Names{"inNested", "popup", "hud"}));
}

TEST_F(UiRaycastTest, OnlyShownRayTargetsAreHit) {
  struct Case {
    const char* label;
    std::function<void(Image* target, RectTransform* parent)> change;
  };
  // These lambdas each break one condition for a hit, on the target itself, its parent or the
  // canvas. Plain frames carry no graphic, so the parent does not show up in the results.
  const Case cases[] = {
      {"not a ray cast target", [](Image* t, RectTransform*) { t->raycastTarget = false; }},
      {"disabled graphic", [](Image* t, RectTransform*) { t->SetEnabled(false); }},
      {"inactive parent", [](Image*, RectTransform* p) { p->gameObject()->SetActive(false); }},
      {"disabled canvas", [this](Image*, RectTransform*) { canvas->SetEnabled(false); }},
      {"disabled nested canvas",
       [](Image*, RectTransform* p) { p->gameObject()->AddComponent<Canvas>()->SetEnabled(false); }},
      {"group that lets rays through",
       [](Image*, RectTransform* p) { p->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false; }},
      {"off the canvas", [](Image* t, RectTransform*) { t->transform()->SetParent(nullptr, false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    RectTransform* parent = Frame("parent", canvas, {0, 0}, {300, 300});
    Image* target = Picture("target", parent, {0, 0}, {100, 100});
    // Proves the target is hit before the change; without this, an empty result afterwards could
    // come from a bad setup.
    ASSERT_EQ(HitsAt(centre), (Names{"target"}));
    c.change(target, parent);
    EXPECT_TRUE(HitsAt(centre).empty());
    // One case switches off the fixture's shared canvas, which would make the next case fail at
    // its first check.
    canvas->SetEnabled(true);
    // The target needs its own destroy call because the "off the canvas" case has detached it, so
    // destroying the parent would not reach it.
    Object::DestroyImmediate(target->gameObject());
    Object::DestroyImmediate(parent->gameObject());
  }
}

TEST_F(UiRaycastTest, GroupIgnoringItsParentsBlocksRaysAgain) {
  RectTransform* panel = Frame("panel", canvas, {0, 0}, {300, 300});
  panel->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  RectTransform* inner = Frame("inner", panel, {0, 0}, {200, 200});
  CanvasGroup* own = inner->gameObject()->AddComponent<CanvasGroup>();
  Picture("target", inner, {0, 0}, {100, 100});
  // The inner group blocks rays by default, yet the outer group still lets them through: a single
  // ancestor that does not block is enough, unless a group in between ignores its parents.
  EXPECT_TRUE(HitsAt(centre).empty());
  own->ignoreParentGroups = true;
  EXPECT_EQ(HitsAt(centre), (Names{"target"}));
  own->SetEnabled(false);  // a disabled group has no effect, so the outer one counts again
  EXPECT_TRUE(HitsAt(centre).empty());
}

TEST_F(UiRaycastTest, TextsAreHitAndCanvasGroupAlphaMultiplies) {
  RectTransform* panel = Frame("panel", canvas, {0, 0}, {300, 300});
  panel->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
  Object* o = Object::Create("label");
  o->transform()->SetParent(panel->transform(), false);
  Text* label = o->AddComponent<Text>();
  label->color.a = 0.5f;
  EXPECT_EQ(HitsAt(centre), (Names{"label"}));
  // The label's own alpha and its group's multiply: 0.5 x 0.5 = 0.25. Being half transparent does
  // not stop it from being hit.
  EXPECT_FLOAT_EQ(label->EffectiveAlpha(), 0.25f);
}

}  // namespace
}  // namespace engine
