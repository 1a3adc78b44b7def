#pragma once
// The display side of one car model, in the garage and on the road: its paint by who drives it, its
// minimap marker, the floating unlock text of a locked model, and taps on it in the garage.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/core/PilotType.h"

#include <cstdint>
#include <string>

namespace engine {
class MeshRenderer;
class SpriteRenderer;
class TextMesh;
}  // namespace engine

namespace game {

struct CarDefinition;
struct CarPlayerValues;

class CarCusto : public engine::Component {
 public:
  static constexpr const char* kMinimapLayer = "Minimap";

  std::string ghostMat;  // body material of a ghost
  bool playable = true;  // false for locked previews and the bonus placeholder
  engine::Ref<engine::MeshRenderer> mesh;  // the body whose material is swapped
  int32_t materialID = -1;                 // index of the body material in mesh; -1: no paint handling
  const CarDefinition* carDefRef = nullptr;
  PilotType pilotType = PilotType::player;
  engine::Ref<engine::SpriteRenderer> minimapRenderer;  // optional
  engine::Ref<engine::SpriteRenderer> minimapRendererBorder;  // optional

  // The saved values of the owned car, looked up in the live player data by car ID each time (the
  // player data's list grows as cars are scanned, so a kept pointer could go stale); nullptr when
  // there are none.
  CarPlayerValues* cpvRef() const;
  int32_t currentColor() const { return currentColor_; }
  engine::TextMesh* unlockText() const { return unlockText_.get(); }

  void SwitchColor(int32_t index);
  void SetupMinimap();
  // Released over the model like a button.
  void OnPointerUpAsButton();

  void Start() override;
  void Update() override;

 private:
  int32_t currentColor_ = 0;
  std::string cpvCarID_;
  engine::Ref<engine::TextMesh> unlockText_;
};

const char* ToString(PilotType type);

}  // namespace game
