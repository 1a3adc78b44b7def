/*
 * Stores debug options as records of callbacks and drives them by name. The Add methods fill one
 * record each, and Invoke, Toggle, Step and Choose look a record up, check its kind and call
 * through it. The panel keeps no copy of a value: it reads through the getter and writes through
 * the setter. Current finds the panel of the running engine and remembers it in two file-wide
 * pointers that the destructor resets.
 */
#include "engine/ui/DebugPanel.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"

#include <algorithm>
#include <memory>

namespace engine {
namespace {
// The engine that g_panel belongs to. Neither pointer owns anything; the engine's loop holds the
// panel.
Engine* g_engine = nullptr;
DebugPanel* g_panel = nullptr;

const char* KindName(DebugPanel::Kind kind) {
  switch (kind) {
    case DebugPanel::Kind::Operation: return "operation";
    case DebugPanel::Kind::Bool: return "switch";
    case DebugPanel::Kind::Int: return "whole number";
    case DebugPanel::Kind::Float: return "number";
    case DebugPanel::Kind::Choice: return "choice";
  }
  return "option";
}
}  // namespace

DebugPanel::~DebugPanel() {
  // Without this reset, a later engine created at the same address would match g_engine and
  // Current would return a destroyed panel. Panels other than the remembered one leave the
  // pointers alone.
  if (g_panel == this) {
    g_panel = nullptr;
    g_engine = nullptr;
  }
}

DebugPanel& DebugPanel::Current() {
  // Options added while no engine runs stay in this object and are not carried over to an engine's
  // panel.
  static DebugPanel fallback;
  Engine* engine = Engine::Current();
  if (!engine) return fallback;
  if (engine == g_engine && g_panel) return *g_panel;
  DebugPanel* panel = engine->loop().GetSystem<DebugPanel>();
  if (!panel) panel = engine->loop().AddSystem(std::make_unique<DebugPanel>(), SystemOrder::Ui);
  g_engine = engine;
  g_panel = panel;
  return *panel;
}

// The reference points into options_, so it is good only until the next Add, which may reallocate
// the vector, or Clear.
DebugPanel::Option& DebugPanel::Add(Kind kind, std::string category, std::string name) {
  Option& option = options_.emplace_back();
  option.kind = kind;
  option.category = std::move(category);
  option.name = std::move(name);
  return option;
}

void DebugPanel::AddOperation(std::string category, std::string name, std::function<void()> invoke) {
  Add(Kind::Operation, std::move(category), std::move(name)).invoke = std::move(invoke);
}

void DebugPanel::AddBool(std::string category, std::string name, std::function<bool()> get,
                         std::function<void(bool)> set) {
  // Toggle calls both functions without testing them, so neither may be empty; calling an empty
  // std::function throws. The same holds for the getters and setters used by Step and the setter
  // used by Choose.
  Option& option = Add(Kind::Bool, std::move(category), std::move(name));
  option.getBool = std::move(get);
  option.setBool = std::move(set);
}

void DebugPanel::AddInt(std::string category, std::string name, int step, std::function<int()> get,
                        std::function<void(int)> set) {
  Option& option = Add(Kind::Int, std::move(category), std::move(name));
  option.intStep = step;
  option.getInt = std::move(get);
  option.setInt = std::move(set);
}

void DebugPanel::AddFloat(std::string category, std::string name, float step, std::function<float()> get,
                          std::function<void(float)> set) {
  Option& option = Add(Kind::Float, std::move(category), std::move(name));
  option.floatStep = step;
  option.getFloat = std::move(get);
  option.setFloat = std::move(set);
}

void DebugPanel::AddChoice(std::string category, std::string name, std::vector<std::string> choices,
                           std::function<int()> get, std::function<void(int)> set) {
  Option& option = Add(Kind::Choice, std::move(category), std::move(name));
  option.choices = std::move(choices);
  option.getInt = std::move(get);
  option.setInt = std::move(set);
}

void DebugPanel::Clear() { options_.clear(); }

// Only sets the flag and logs; options can be added before or after.
void DebugPanel::Start() {
  if (started_) return;
  started_ = true;
  Log::Info("Debug options panel started ({} options)", options_.size());
}

std::vector<std::string> DebugPanel::Categories() const {
  std::vector<std::string> categories;
  for (const Option& option : options_) {
    if (std::find(categories.begin(), categories.end(), option.category) == categories.end())
      categories.push_back(option.category);
  }
  return categories;
}

// Names are compared across all categories and the first match wins, so a second option of the
// same name cannot be reached by name.
const DebugPanel::Option* DebugPanel::Find(std::string_view name) const {
  for (const Option& option : options_)
    if (option.name == name) return &option;
  return nullptr;
}

namespace {
// Tells the two failures apart in the log: no such name, or a name of another kind. The caller
// only sees nullptr.
const DebugPanel::Option* OfKind(const DebugPanel& panel, std::string_view name, DebugPanel::Kind kind) {
  const DebugPanel::Option* option = panel.Find(name);
  if (!option) {
    Log::Error("Debug panel: no option {}", name);
    return nullptr;
  }
  if (option->kind != kind) {
    Log::Error("Debug panel: {} is a {}, not a {}", name, KindName(option->kind), KindName(kind));
    return nullptr;
  }
  return option;
}
}  // namespace

bool DebugPanel::Invoke(std::string_view name) {
  const Option* option = OfKind(*this, name, Kind::Operation);
  if (!option) return false;
  // An operation added with an empty function does nothing but still counts as invoked.
  if (option->invoke) option->invoke();
  return true;
}

bool DebugPanel::Toggle(std::string_view name) {
  const Option* option = OfKind(*this, name, Kind::Bool);
  if (!option) return false;
  option->setBool(!option->getBool());
  return true;
}

bool DebugPanel::Step(std::string_view name, int steps) {
  // Uses Find first, because OfKind would log an error for a Float option when asked for an Int.
  // Whatever is not an Int then goes through OfKind, which reports a missing or wrong option once.
  const Option* option = Find(name);
  if (option && option->kind == Kind::Int) {
    // With a value of 3, an increment of 5 and steps of -2, the setter receives -7. No limits are
    // applied here, so a bounded value has to be limited by its setter.
    option->setInt(option->getInt() + steps * option->intStep);
    return true;
  }
  option = OfKind(*this, name, Kind::Float);
  if (!option) return false;
  option->setFloat(option->getFloat() + static_cast<float>(steps) * option->floatStep);
  return true;
}

bool DebugPanel::Choose(std::string_view name, int index) {
  const Option* option = OfKind(*this, name, Kind::Choice);
  if (!option) return false;
  // Valid indices run from 0 to one less than the number of choices; an empty list refuses every
  // index. The setter is not called for a refused one.
  if (index < 0 || index >= static_cast<int>(option->choices.size())) {
    Log::Error("Debug panel: {} has no choice {}", name, index);
    return false;
  }
  option->setInt(index);
  return true;
}

}  // namespace engine
