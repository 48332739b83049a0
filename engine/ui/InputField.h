// InputField: single-line text entry.
//
// Contract: a click on the field (while interactable) focuses it and selects it. While
// focused, every frame it appends Input::typedText (control characters dropped; with
// contentType IntegerNumber only digits, and '-' as the first character), keeps at most
// characterLimit code points (0: no limit), removes the last code point on Backspace and
// ends the edit on Return. readOnly fields focus but do not change. Each change notifies
// onValueChanged with the new text; ending the edit (Return, pressing elsewhere, disabling,
// DeactivateInputField) notifies onEndEdit once. textComponent shows the text and
// placeholder is enabled only while the text is empty. SetText applies contentType and
// characterLimit and notifies; SetTextWithoutNotify does not notify.
#pragma once

#include <string>

#include "engine/ui/Event.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine::ui {

enum class ContentType { Standard, IntegerNumber };

class InputField : public Selectable, public IPointerClickHandler {
 public:
  Ref<Text> textComponent;
  Ref<Graphic> placeholder;
  int characterLimit = 0;
  ContentType contentType = ContentType::Standard;
  bool readOnly = false;
  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  void SetText(const std::string& t) { Set(t, true); }
  void SetTextWithoutNotify(const std::string& t) { Set(t, false); }
  bool isFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();

  void OnPointerClick(PointerEventData& e) override;
  void OnDeselect() override;
  static void Describe(TypeBuilder<InputField>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Set(const std::string& t, bool notify);
  std::string Filter(const std::string& current, const std::string& typed) const;
  void UpdateLabel();
  std::string text_;
  bool focused_ = false;
};

}  // namespace engine::ui
