#pragma once
// The debug options panel: a list of a developer object's operations (shown as buttons) and its
// properties (shown as editable values that step by an increment), grouped by category. Game code
// describes the options once; the panel is shown only after Start() (developer mode) and stays for
// the rest of the run. The window draws it with Dear ImGui over the game; without a window it is the
// same model, which tests and scripts drive by option name.
//
//   auto& panel = engine::DebugPanel::Current();
//   panel.AddOperation("Cheats", "AddALDA", [] { ... });
//   panel.AddFloat("PerfTests", "UnloadingMargin", 10, [] { return value; }, [](float v) { value = v; });
//   panel.Start();
#include "engine/core/EngineSystem.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class DebugPanel : public EngineSystem {
 public:
  enum class Kind { Operation, Bool, Int, Float, Choice };

  struct Option {
    Kind kind = Kind::Operation;
    std::string category;
    std::string name;
    std::function<void()> invoke;                 // Operation
    std::function<bool()> getBool;                // Bool
    std::function<void(bool)> setBool;
    std::function<int()> getInt;                  // Int and Choice (the index of the choice)
    std::function<void(int)> setInt;
    std::function<float()> getFloat;              // Float
    std::function<void(float)> setFloat;
    int intStep = 1;
    float floatStep = 1.0f;
    std::vector<std::string> choices;             // Choice: the names of the values 0, 1, ...
  };

  // The present Engine's panel (added to its loop on first use); a shared fallback without an Engine.
  static DebugPanel& Current();
  ~DebugPanel() override;

  void AddOperation(std::string category, std::string name, std::function<void()> invoke);
  void AddBool(std::string category, std::string name, std::function<bool()> get, std::function<void(bool)> set);
  void AddInt(std::string category, std::string name, int step, std::function<int()> get, std::function<void(int)> set);
  void AddFloat(std::string category, std::string name, float step, std::function<float()> get,
                std::function<void(float)> set);
  void AddChoice(std::string category, std::string name, std::vector<std::string> choices, std::function<int()> get,
                 std::function<void(int)> set);
  // Forgets every option (a new description replaces the old one).
  void Clear();

  // Shows the panel from now on; a second call changes nothing.
  void Start();
  bool started() const { return started_; }

  const std::vector<Option>& options() const { return options_; }
  // The categories in the order their first option was added.
  std::vector<std::string> Categories() const;
  // The option of that name, or nullptr.
  const Option* Find(std::string_view name) const;

  // What a click does, by option name; false (logged) when there is no such option or it is of
  // another kind. Stepping adds `steps` increments (negative steps go down).
  bool Invoke(std::string_view name);
  bool Toggle(std::string_view name);
  bool Step(std::string_view name, int steps);
  bool Choose(std::string_view name, int index);

 private:
  Option& Add(Kind kind, std::string category, std::string name);

  std::vector<Option> options_;
  bool started_ = false;
};

}  // namespace engine
