#pragma once
// A text widget bound to a localisation key: shows the key's text in the current language, again
// whenever the language changes, and takes a new key at any time (popups rebind their texts).
#include "engine/core/Component.h"
#include "engine/localization/LocalizedText.h"

#include <memory>
#include <string>
#include <string_view>

namespace game {

class LocalizedLabel : public engine::Component {
 public:
  // The key bound at creation; SetKey binds another.
  std::string key;

  void SetKey(std::string_view newKey);

  void Awake() override;

 private:
  std::unique_ptr<engine::LocalizedText> binding_;
};

}  // namespace game
