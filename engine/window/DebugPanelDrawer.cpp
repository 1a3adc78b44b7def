/*
 * Rebuilds the window from the panel's options on each call and keeps no values here. A widget
 * starts from what the option's getter returns, and the setter runs only when ImGui reports an
 * edit. The full option list is scanned again for each open category, so options keep their list
 * order under a header.
 */
#include "engine/window/DebugPanelDrawer.h"

#include "engine/ui/DebugPanel.h"

#include <imgui.h>

namespace engine {

void DrawDebugPanel(DebugPanel& panel) {
  if (!panel.started()) return;
  ImGui::SetNextWindowPos(ImVec2(16, 16), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(420, 560), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowBgAlpha(0.85f);
  if (!ImGui::Begin("Debug options")) {
    // ImGui needs End after every Begin, even when Begin returns false for a collapsed window.
    ImGui::End();
    return;
  }
  ImGui::SetWindowFontScale(0.45f);  // the game's font is drawn large for its own texts
  for (const std::string& category : panel.Categories()) {
    if (!ImGui::CollapsingHeader(category.c_str())) continue;
    for (const DebugPanel::Option& option : panel.options()) {
      if (option.category != category) continue;
      // The option's address is the ID, so options with equal names stay separate widgets.
      ImGui::PushID(&option);
      switch (option.kind) {
        case DebugPanel::Kind::Operation:
          if (ImGui::Button(option.name.c_str()) && option.invoke) option.invoke();
          break;
        case DebugPanel::Kind::Bool: {
          bool value = option.getBool();
          if (ImGui::Checkbox(option.name.c_str(), &value)) option.setBool(value);
          break;
        }
        case DebugPanel::Kind::Int: {
          int value = option.getInt();
          // The last argument is the step while Ctrl is held: a step of 5 becomes 50.
          if (ImGui::InputInt(option.name.c_str(), &value, option.intStep, option.intStep * 10)) option.setInt(value);
          break;
        }
        case DebugPanel::Kind::Float: {
          float value = option.getFloat();
          if (ImGui::InputFloat(option.name.c_str(), &value, option.floatStep, option.floatStep * 10, "%.2f"))
            option.setFloat(value);
          break;
        }
        case DebugPanel::Kind::Choice: {
          const int current = option.getInt();
          // With three choices, an index of -1 or 3 shows "?" instead of reading past the list.
          const char* shown = current >= 0 && current < static_cast<int>(option.choices.size())
                                  ? option.choices[static_cast<std::size_t>(current)].c_str()
                                  : "?";
          if (ImGui::BeginCombo(option.name.c_str(), shown)) {
            for (int i = 0; i < static_cast<int>(option.choices.size()); ++i) {
              if (ImGui::Selectable(option.choices[static_cast<std::size_t>(i)].c_str(), i == current))
                option.setInt(i);
            }
            ImGui::EndCombo();
          }
          break;
        }
      }
      ImGui::PopID();
    }
  }
  ImGui::End();
}

}  // namespace engine
