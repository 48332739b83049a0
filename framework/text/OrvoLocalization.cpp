/*
 * Reads a flat JSON object into a map from text id to text, from which labels take their text. A
 * label reads the map in Start, so a later change of language leaves labels that have already
 * started as they are.
 */
#include "framework/text/OrvoLocalization.h"

#include "engine/core/GameObject.h"
#include "engine/scene/Resources.h"
#include "framework/LogUtil.h"

namespace Orvo {

Localization::Localization() { Language(CHINESE); }

void Localization::Language(const std::string& path) {
  _language = path;
  // Emptied before the load, so a failed load leaves no texts of the previous path.
  _languageNode.clear();
  auto json = engine::Resources::LoadJson(path);
  if (!json || !json->is_object()) {
    LogUtil::LogError("Localization: the text table " + path + " could not be read");
    return;
  }
  // An id whose value is not a string is skipped and later counts as missing.
  for (auto it = json->begin(); it != json->end(); ++it)
    if (it.value().is_string()) _languageNode[it.key()] = it.value().get<std::string>();
}

std::optional<std::string> Localization::GetText(std::string_view id) const {
  auto it = _languageNode.find(id);
  if (it == _languageNode.end()) return std::nullopt;
  return it->second;
}

void LocalizedText::Start() {
  _label = engine::Ref<engine::ui::Text>(gameObject()->GetComponent<engine::ui::Text>());
  if (!_label) return;
  if (auto text = Localization::Instance()->GetText(_textID))
    _label->text = *text;
  else
    LogUtil::LogError("LocalizedText: no text for the id " + _textID + " in " +
                      Localization::Instance()->Language());
}

}  // namespace Orvo
