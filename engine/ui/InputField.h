#pragma once
// A one-line text entry. Pressing it (or ActivateInputField) focuses it while it is editable; typed
// characters go in, Backspace takes the last character out, Return or Escape (or the selection moving
// elsewhere) ends the edit, which runs onEndEdit with the text. Disabling the field drops the focus
// without onEndEdit. Texts are UTF-8; the character limit
// counts characters, not bytes.
#include "engine/core/CallbackList.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"

#include <string>
#include <string_view>

namespace engine {

class Text;

class InputField : public Selectable {
 public:
  int characterLimit = 0;  // 0: none
  bool readOnly = false;
  Ref<Text> textComponent;  // shows the text; optional
  CallbackList<const std::string&> onValueChanged;
  CallbackList<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  // Cut to the character limit and shown; onValueChanged when it changes.
  void SetText(std::string text);
  void SetTextWithoutNotify(std::string text);

  // Editable: interactable and not read-only.
  bool IsEditable() const { return IsInteractable() && !readOnly; }
  bool isFocused() const { return focused_; }
  // Refused while not editable; returns whether the field is focused.
  bool ActivateInputField();
  // Ends the edit: onEndEdit with the text when the field was focused.
  void DeactivateInputField();

  // Typing into the focused field (the event system passes the frame's typed text and keys).
  void Type(std::string_view characters);
  void Backspace();

  void OnPointerDown(Vector2 screenPoint) override;
  void OnDeselect() override { DeactivateInputField(); }
  void OnDisable() override;

 private:
  void Change(std::string text, bool notify);
  std::string text_;
  bool focused_ = false;
};

}  // namespace engine
