/*
 * Keeps a UTF-8 string in step with typed input and with the label and placeholder that show it.
 * Text from typing, setters and loading passes through Filter before it reaches text_; for typing
 * and setters, UpdateLabel then refreshes the view ahead of onValueChanged. Focus is a single
 * flag: ActivateInputField sets it, Update edits only while it is set, and DeactivateInputField
 * clears it and raises onEndEdit.
 */
#include "engine/ui/InputField.h"

#include "engine/input/Input.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

namespace {

// Length in bytes of the UTF-8 sequence starting with `lead` (0 for a stray byte).
size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}

// Counts the bytes that are not continuation bytes (10xxxxxx), so a two-byte letter counts once
// and characterLimit is not a byte limit.
size_t CodePoints(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// Strips trailing continuation bytes, then the lead byte: 61 C3 A9 becomes 61. Removing just the
// last byte would leave a broken sequence.
void PopCodePoint(std::string& s) {
  while (!s.empty() && (static_cast<unsigned char>(s.back()) & 0xC0) == 0x80) s.pop_back();
  if (!s.empty()) s.pop_back();
}

}  // namespace

std::string InputField::Filter(const std::string& current, const std::string& typed) const {
  std::string out = current;
  size_t count = CodePoints(out);
  for (size_t i = 0; i < typed.size();) {
    const unsigned char lead = static_cast<unsigned char>(typed[i]);
    size_t len = SequenceLength(lead);
    if (len == 0 || i + len > typed.size()) {
      ++i;  // malformed: dropped
      continue;
    }
    bool valid = true;
    for (size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(typed[i + k]) & 0xC0) != 0x80) valid = false;
    if (!valid) {
      // Skips one byte rather than len, so a good character behind a broken lead survives: C3 41
      // drops C3 and keeps 41.
      ++i;
      continue;
    }
    std::string cp = typed.substr(i, len);
    i += len;
    if (len == 1 && (lead < 0x20 || lead == 0x7F)) continue;  // control characters
    if (contentType == ContentType::IntegerNumber) {
      bool digit = len == 1 && lead >= '0' && lead <= '9';
      // out begins as the current text, so typing '-' after "5" is dropped.
      bool minus = len == 1 && lead == '-' && out.empty();
      if (!digit && !minus) continue;
    }
    // Stops further additions but does not shorten what current already holds.
    if (characterLimit > 0 && count >= static_cast<size_t>(characterLimit)) break;
    out += cp;
    ++count;
  }
  return out;
}

void InputField::Set(const std::string& t, bool notify) {
  std::string v = Filter("", t);
  if (v == text_) {
    UpdateLabel();
    return;
  }
  text_ = std::move(v);
  UpdateLabel();
  if (notify) onValueChanged.Invoke(text_);
}

void InputField::UpdateLabel() {
  if (Text* label = textComponent.get()) label->text = text_;
  if (Graphic* ph = placeholder.get()) ph->SetEnabled(text_.empty());
}

void InputField::ActivateInputField() {
  if (focused_ || !isActiveAndEnabled() || !IsInteractable()) return;
  focused_ = true;
  if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(gameObject());
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the event, so a handler that deactivates again returns at the guard above.
  focused_ = false;
  UpdateLabel();
  onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData& e) {
  if (e.button != 0 || !isActiveAndEnabled() || !IsInteractable()) return;
  ActivateInputField();
}

void InputField::OnDeselect() { DeactivateInputField(); }

void InputField::OnEnable() {
  Selectable::OnEnable();
  UpdateLabel();
}

void InputField::OnDisable() {
  if (detail::ShuttingDown())
    focused_ = false;  // no notifications while the engine is torn down
  else
    DeactivateInputField();
  Selectable::OnDisable();
}

void InputField::Update() {
  Selectable::Update();
  if (!focused_) return;
  if (!IsInteractable()) {
    DeactivateInputField();
    return;
  }
  if (!readOnly) {
    // Typing and Backspace work on one copy, so a frame raises at most one change event, and a
    // character typed and erased in the same frame raises none.
    std::string s = text_;
    if (!Input::typedText().empty()) s = Filter(s, Input::typedText());
    if (Input::GetKeyDown(Key::Backspace)) PopCodePoint(s);
    if (s != text_) {
      text_ = std::move(s);
      UpdateLabel();
      onValueChanged.Invoke(text_);
    }
  }
  // Focus is tested again because an onValueChanged handler may have ended the edit.
  if (focused_ && Input::GetKeyDown(Key::Return)) DeactivateInputField();
}

void InputField::Describe(TypeBuilder<InputField>& t) {
  DescribeSelectable(t);
  t.Field("textComponent", &InputField::textComponent)
      .Field("placeholder", &InputField::placeholder)
      .Field("characterLimit", &InputField::characterLimit)
      .Field("contentType", &InputField::contentType)
      .Field("readOnly", &InputField::readOnly);
  t.Custom(
      "text",
      [](InputField& f, const Json& j, LoadContext&) {
        // Filters with the contentType and characterLimit held at this moment and raises no event;
        // OnEnable refreshes the label.
        if (j.is_string()) f.text_ = f.Filter("", j.get<std::string>());
      },
      [](const InputField& f, SaveContext&) { return Json(f.text_); });
}

}  // namespace engine::ui
