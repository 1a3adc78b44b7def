// Cost of one pointer ray cast over a canvas of N widgets laid out in a grid (a full garage screen has
// a few hundred).
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Screen.h"
#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiRaycast.h"

#include <benchmark/benchmark.h>

namespace {

void BM_Raycast(benchmark::State& state) {
  engine::Log::SetConsole(false);
  engine::Engine engine;
  engine::InputSystem::Install(engine);
  engine::Screen::SetResolution(1920, 1080);
  engine::Object* root = engine::Object::Create("Canvas");
  root->AddComponent<engine::RectTransform>();
  root->AddComponent<engine::Canvas>();
  for (int i = 0; i < state.range(0); ++i) {
    engine::Object* o = engine::Object::Create("w");
    o->transform()->SetParent(root->transform(), false);
    auto* rect = o->AddComponent<engine::RectTransform>();
    rect->anchorMin = rect->anchorMax = {0, 0};
    rect->anchoredPosition = {float(60 + (i % 20) * 90), float(60 + (i / 20) * 50)};
    rect->sizeDelta = {80, 40};
    o->AddComponent<engine::Image>();
  }
  for (auto _ : state) benchmark::DoNotOptimize(engine::UiRaycast::All({600, 160}));
}
BENCHMARK(BM_Raycast)->Arg(50)->Arg(200)->Arg(800);

}  // namespace
