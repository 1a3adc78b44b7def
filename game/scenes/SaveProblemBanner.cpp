/*
 * Builds the strip, its coloured left edge and its message, then hands the strip to the notice on
 * the parent holder. Hiding the strip leaves the holder, and so the notice, active.
 */
#include "game/scenes/SaveProblemBanner.h"

#include "engine/ui/Image.h"
#include "game/frontend/SaveProblemNotice.h"

namespace game {
namespace {
// A warning's colours: a deep red strip with a light edge, white text.
constexpr Color kStrip{0.55f, 0.1f, 0.07f, 0.95f};
constexpr Color kEdge{1.0f, 0.78f, 0.25f, 1};
constexpr Color kText{1, 1, 1, 1};
constexpr float kEdgeWidth = 6;
}  // namespace

Object* BuildSaveProblemBanner(Object* parent, const UiFrame& frame, int fontSize) {
  Object* holder = Child(parent, "SaveProblem");
  Place(holder, frame);
  Image* strip = Widget<Image>(holder, "SaveProblemBanner", Spanning({0, 0}, {1, 1}));
  strip->color = kStrip;
  strip->raycastTarget = false;
  Image* edge = Widget<Image>(strip->gameObject(), "Edge", {{0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {kEdgeWidth, 0}});
  edge->color = kEdge;
  edge->raycastTarget = false;
  // Centres the text beside the edge: 30 narrower than the strip and shifted 3 right, it keeps 18
  // at the left (6 of them edge) and 12 at the right.
  const UiFrame textFrame{{0, 0}, {1, 1}, {0.5f, 0.5f}, {kEdgeWidth / 2, 0}, {-kEdgeWidth - 24, -8}};
  KeyLabel(strip->gameObject(), "Message", textFrame, {fontSize, TextAnchor::MiddleCenter, kText},
           SaveProblemNotice::kTextKey);
  holder->AddComponent<SaveProblemNotice>()->banner = strip->gameObject();
  strip->gameObject()->SetActive(false);
  return holder;
}

}  // namespace game
