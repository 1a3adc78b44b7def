/*
 * Passes the key to a LocalizedText binding that writes into the text widget. A key set before
 * Awake is only kept, and Awake then binds it.
 */
#include "game/frontend/LocalizedLabel.h"

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace game {
using namespace engine;

void LocalizedLabel::Awake() {
  Ref<Text> text(GetComponent<Text>());
  binding_ = std::make_unique<LocalizedText>([text](const std::string& shown) {
    if (text) text->text = shown;
  });
  if (!key.empty()) binding_->SetKey(key);
}

void LocalizedLabel::SetKey(std::string_view newKey) {
  key = std::string(newKey);
  if (binding_) binding_->SetKey(newKey);
}

}  // namespace game
