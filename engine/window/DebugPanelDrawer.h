#pragma once
// Draws the started debug options panel as a Dear ImGui window inside the present ImGui frame: one
// collapsible header per category, a button per operation, a check box per switch, a number field
// with step buttons per value and a combo box per choice.
namespace engine {

class DebugPanel;

void DrawDebugPanel(DebugPanel& panel);

}  // namespace engine
