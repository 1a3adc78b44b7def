#pragma once
// The settings panel (ControlsConfig and its widgets), closed, under `parent`: the race HUD's pause menu
// and the garage open it with ControlsConfig::OpenPanel.
namespace engine {
class Object;
}

namespace game {

engine::Object* BuildSettingsPanel(engine::Object* parent);

}  // namespace game
