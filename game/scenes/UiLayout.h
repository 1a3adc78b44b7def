#pragma once
// The few values that place a widget and dress a text, so a scene builder can keep its whole screen
// layout in one table, and the small calls the builders make their object trees with. Canvas pixels,
// origin at the bottom-left (see RectTransform).
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace engine {
class Button;
class Image;
}

#include <string>

namespace game {
using namespace engine;

struct UiFrame {
  Vector2 anchorMin;
  Vector2 anchorMax;
  Vector2 pivot;
  Vector2 position;  // of the pivot, from the anchors' reference point
  Vector2 size;      // added to the anchors' box: the size itself for a point anchor
};

// A fixed-size frame hung on one point of its parent (e.g. {0, 1} the top-left corner), its pivot on
// that same point.
constexpr UiFrame Pinned(Vector2 anchor, Vector2 position, Vector2 size) {
  return {anchor, anchor, anchor, position, size};
}
// A frame covering the part of its parent between two anchors, shrunk by `inset` on every side.
constexpr UiFrame Spanning(Vector2 anchorMin, Vector2 anchorMax, float inset = 0.0f) {
  return {anchorMin, anchorMax, {0.5f, 0.5f}, {0, 0}, {-2 * inset, -2 * inset}};
}

struct TextStyle {
  int fontSize;
  TextAnchor alignment;
  Color color;
};

// Gives the object a RectTransform when it has none (a plain group), then sets its frame.
void Place(Object* object, const UiFrame& frame);
void Dress(Text* text, const TextStyle& style);

// A new object under `parent`, keeping its local frame.
Object* Child(Object* parent, const std::string& name);

// A new object under `parent` carrying a component T; with a frame, also placed in it.
template <typename T>
T* Widget(Object* parent, const std::string& name) {
  return Child(parent, name)->AddComponent<T>();
}
template <typename T>
T* Widget(Object* parent, const std::string& name, const UiFrame& frame) {
  T* widget = Widget<T>(parent, name);
  Place(widget->gameObject(), frame);
  return widget;
}

// A text widget placed and dressed.
Text* Label(Object* parent, const std::string& name, const UiFrame& frame, const TextStyle& style);
// The same bound to a localisation key, so it follows the language.
Text* KeyLabel(Object* parent, const std::string& name, const UiFrame& frame, const TextStyle& style,
               const std::string& key);
// The screens' pictures from the art build (assets/art/sources/icons.json): a rounded panel and a
// button's face and its held state, each drawn in nine parts by a 16-pixel border, tinted by the
// widget's colour.
Sprite PanelSprite();
Sprite ButtonFaceSprite();
Sprite ButtonPressedSprite();
// Gives the image the rounded panel's picture, or the button its face and held pictures.
void DressAsPanel(Image* image);
void DressAsButton(Button* button);

// A button: a face of `face` colour in the frame and, when `labelKey` is not empty, its label (a
// localised text filling the face).
Button* MakeButton(Object* parent, const std::string& name, const UiFrame& frame, const Color& face,
                   const std::string& labelKey, const TextStyle& labelStyle);

}  // namespace game
