#include "engine/ui/InputField.h"

#include "engine/ui/Text.h"

namespace engine {

namespace {
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Byte length of the first `characters` UTF-8 characters of `text`.
std::size_t PrefixBytes(const std::string& text, int characters) {
  std::size_t i = 0;
  for (int n = 0; i < text.size() && n < characters; ++n) {
    ++i;
    while (i < text.size() && IsContinuation(text[i])) ++i;
  }
  return i;
}
}  // namespace

void InputField::SetText(std::string text) { Change(std::move(text), true); }

void InputField::SetTextWithoutNotify(std::string text) { Change(std::move(text), false); }

void InputField::Change(std::string text, bool notify) {
  if (characterLimit > 0) text.resize(PrefixBytes(text, characterLimit));
  if (text == text_) return;
  text_ = std::move(text);
  if (Text* shown = textComponent.get()) shown->text = text_;
  if (notify) onValueChanged.Invoke(text_);
}

bool InputField::ActivateInputField() {
  if (!IsEditable()) return false;
  focused_ = true;
  return true;
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  focused_ = false;
  onEndEdit.Invoke(text_);
}

void InputField::Type(std::string_view characters) {
  if (!focused_ || characters.empty()) return;
  std::string next = text_;
  for (char c : characters) {
    // Control characters are keys (handled as keys), not text.
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) next.push_back(c);
  }
  SetText(std::move(next));
}

void InputField::Backspace() {
  if (!focused_ || text_.empty()) return;
  std::size_t end = text_.size() - 1;
  while (end > 0 && IsContinuation(text_[end])) --end;
  SetText(text_.substr(0, end));
}

void InputField::OnPointerDown(Vector2 screenPoint) {
  Selectable::OnPointerDown(screenPoint);
  ActivateInputField();
}

void InputField::OnDisable() {
  Selectable::OnDisable();
  // Silently: a field switched off (or torn down with its scene) reports no end of edit, since the
  // listeners may be going too.
  focused_ = false;
}

}  // namespace engine
