/*
 * Keeps one widget's text in step with the language; the listener captures this, so the object
 * cannot be copied and must be destroyed before its Localization.
 */
#include "engine/localization/LocalizedText.h"

namespace engine {

LocalizedText::LocalizedText(Show show, Localization& localization)
    : show_(std::move(show)), localization_(localization) {
  listener_ = localization_.AddLanguageListener([this] { Refresh(); });
}

LocalizedText::~LocalizedText() { localization_.RemoveLanguageListener(listener_); }

void LocalizedText::SetKey(std::string_view key) {
  key_ = std::string(key);
  Refresh();
}

void LocalizedText::Refresh() {
  if (key_.empty() || !show_) return;
  show_(localization_.Text(key_));
}

}  // namespace engine
