#pragma once
// A text widget bound to a localisation key: it shows the key's text in the current language and
// shows it again whenever the language changes. The widget itself is reached through `show`, so any
// text holder (a UI text, a 3D label, a test) can be bound.
#include "engine/localization/Localization.h"

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class LocalizedText {
 public:
  using Show = std::function<void(const std::string& text)>;

  explicit LocalizedText(Show show, Localization& localization = Localization::Instance());
  ~LocalizedText();
  LocalizedText(const LocalizedText&) = delete;
  LocalizedText& operator=(const LocalizedText&) = delete;

  // Binds the widget to `key` and shows its text at once.
  void SetKey(std::string_view key);
  const std::string& Key() const { return key_; }
  // Shows the bound key's text again (nothing while no key is bound).
  void Refresh();

 private:
  Show show_;
  Localization& localization_;
  Localization::ListenerId listener_;
  std::string key_;
};

}  // namespace engine
