#pragma once
// A fresh engine with input from a script, a 1000 x 500 screen, an event system and one root canvas,
// and a helper that makes widget frames under it.
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Screen.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace engine::testing {

class UiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine = std::make_unique<Engine>();
    input = InputSystem::Install(*engine);
    script = input->SetSource(std::make_unique<ScriptedInputSource>());
    Screen::SetResolution(1000, 500);
    events = Object::Create("EventSystem")->AddComponent<EventSystem>();
    canvas = MakeCanvas("Canvas", 0);
  }

  Canvas* MakeCanvas(const std::string& name, int order) {
    Object* o = Object::Create(name);
    o->AddComponent<RectTransform>();
    Canvas* c = o->AddComponent<Canvas>();
    c->sortingOrder = order;
    return c;
  }

  // A frame of `size` at `position` from the centre of its parent (anchors and pivot at the centre).
  static RectTransform* Frame(const std::string& name, Component* parent, Vector2 position, Vector2 size) {
    Object* o = Object::Create(name);
    o->transform()->SetParent(parent->transform(), false);
    auto* rect = o->AddComponent<RectTransform>();
    rect->anchoredPosition = position;
    rect->sizeDelta = size;
    return rect;
  }

  // An image widget (a ray cast target) as a frame.
  static Image* Picture(const std::string& name, Component* parent, Vector2 position, Vector2 size) {
    return Frame(name, parent, position, size)->gameObject()->AddComponent<Image>();
  }

  void Frames(int n) { engine->loop().RunFrames(n); }
  // A click (press, then release next frame) at a screen point, starting next frame; runs both frames.
  void ClickAt(Vector2 at) {
    const int next = Time::frameCount() + 1;
    script->Click(next, at);
    Frames(2);
  }

  std::unique_ptr<Engine> engine;
  InputSystem* input = nullptr;
  ScriptedInputSource* script = nullptr;
  EventSystem* events = nullptr;
  Canvas* canvas = nullptr;
};

}  // namespace engine::testing
