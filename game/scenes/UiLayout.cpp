/*
 * Makes UI objects and sets their frames and looks. Label, KeyLabel and MakeButton create a child
 * under the given parent, add the component, place it and return the component, so callers reach
 * the object through gameObject(). MakeButton only colours the face; the rounded pictures come
 * from a separate DressAsButton call, which finds that face through the button's targetGraphic.
 */
#include "game/scenes/UiLayout.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/frontend/LocalizedLabel.h"

namespace game {

void Place(Object* object, const UiFrame& frame) {
  auto* rect = object->GetComponent<RectTransform>();
  if (!rect) rect = object->AddComponent<RectTransform>();
  rect->anchorMin = frame.anchorMin;
  rect->anchorMax = frame.anchorMax;
  rect->pivot = frame.pivot;
  rect->anchoredPosition = frame.position;
  rect->sizeDelta = frame.size;
}

void Dress(Text* text, const TextStyle& style) {
  text->fontSize = style.fontSize;
  text->alignment = style.alignment;
  text->color = style.color;
}

Object* Child(Object* parent, const std::string& name) {
  Object* object = Object::Create(name);
  object->transform()->SetParent(parent->transform(), false);
  return object;
}

Text* Label(Object* parent, const std::string& name, const UiFrame& frame, const TextStyle& style) {
  Text* text = Widget<Text>(parent, name, frame);
  Dress(text, style);
  return text;
}

Text* KeyLabel(Object* parent, const std::string& name, const UiFrame& frame, const TextStyle& style,
               const std::string& key) {
  Text* text = Label(parent, name, frame, style);
  // The text takes no pointer hits, so a label lying over a button leaves the press to the face
  // behind it.
  text->raycastTarget = false;
  text->gameObject()->AddComponent<LocalizedLabel>()->key = key;
  return text;
}

namespace {
// A 16-pixel border around a 64-pixel picture leaves a 32 by 32 middle, which sliced drawing
// stretches while the corners keep their shape.
constexpr Vector2 kArtSize{64, 64};
constexpr SpriteBorder kArtBorder{16, 16, 16, 16};
}  // namespace

Sprite PanelSprite() { return Sprite("Panel_Rounded", kArtSize, kArtBorder); }
Sprite ButtonFaceSprite() { return Sprite("Button_Face", kArtSize, kArtBorder); }
Sprite ButtonPressedSprite() { return Sprite("Button_Pressed", kArtSize, kArtBorder); }

void DressAsPanel(Image* image) {
  image->sprite = PanelSprite();
  image->type = ImageType::Sliced;
}

void DressAsButton(Button* button) {
  // A target that is missing or not an Image gives null: the face is skipped, but the held picture
  // is still set.
  if (auto* face = dynamic_cast<Image*>(button->targetGraphic.get())) {
    face->sprite = ButtonFaceSprite();
    face->type = ImageType::Sliced;
  }
  button->pressedSprite = ButtonPressedSprite();
}

Button* MakeButton(Object* parent, const std::string& name, const UiFrame& frame, const Color& face,
                   const std::string& labelKey, const TextStyle& labelStyle) {
  Image* image = Widget<Image>(parent, name, frame);
  image->color = face;
  Button* button = image->gameObject()->AddComponent<Button>();
  button->targetGraphic = image;
  // An inset of 6 takes 12 off each dimension, so a 100 by 40 face holds an 88 by 28 label.
  if (!labelKey.empty()) KeyLabel(image->gameObject(), "Label", Spanning({0, 0}, {1, 1}, 6), labelStyle, labelKey);
  return button;
}

}  // namespace game
