/*
 * Fills a toggle group with one entry per selectable language and passes the user's choice to the
 * language manager. Activating the view builds the entries, and leaving it clears them. Each
 * entry's object name carries its language, linking the building of the list to the handling of a
 * toggle change.
 */
#include "shell/settings/LanguageSettingView.h"

#include "engine/ui/Text.h"
#include "framework/LogUtil.h"
#include "framework/text/LanguagesManager.h"
#include "framework/text/Localization.h"

void LanguageSettingView::Awake() {
  if (btnBack) btnBack->onClick.AddListener([this] { UIPopSelf(Orvo::UIType::LanguageSettingView); });
}

void LanguageSettingView::BuildList() {
  // Dropping the earlier copies first keeps a rebuild from listing a language twice.
  ClearCaches();
  if (!languageItemTemplate) {
    LogUtil::LogError("LanguageSettingView: no language item template");
    return;
  }
  LanguagesManager* manager = LanguagesManager::Instance();
  const enLanguage current =
      manager ? manager->GetLanguageType(manager->LanguageType()) : Localization::GetSystemLocalization();
  for (const LocalizationConfig& config : Localization::configs()) {
    if (config.language == enLanguage::system) continue;
    engine::GameObject* item = Instantiate(languageItemTemplate.get());
    if (!item) continue;
    // OnLanguageToggleChanged parses this name back into a language, so it must stay convertible
    // by enLanguageFromName.
    item->SetName(ToString(config.language));
    if (engine::GameObject* label = item->Find("Label"))
      if (auto* text = label->GetComponent<engine::ui::Text>()) text->text = config.localDisplayName;
    item->transform().SetLocalScale({1, 1, 1});
    auto* toggle = item->GetComponent<engine::ui::Toggle>();
    if (toggle) {
      // Cleared before joining the group, so a template saved as on cannot make every copy start
      // selected.
      toggle->SetIsOnWithoutNotify(false);
      toggle->SetGroup(toggleGroup.get());
    }
    item->SetActive(true);
    // An item without a toggle stays visible but cannot be chosen.
    if (!toggle) continue;
    toggle->onValueChanged.AddListener([this](bool on) { OnLanguageToggleChanged(on); });
    if (config.language == current) toggle->SetIsOnWithoutNotify(true);
  }
}

// The argument is ignored: the group's active toggle decides, and with none on the language stays
// unchanged.
void LanguageSettingView::OnLanguageToggleChanged(bool) {
  if (!toggleGroup) return;
  auto on = toggleGroup->ActiveToggles();
  if (on.empty()) return;
  const std::string name = on.front()->gameObject()->name();
  auto language = enLanguageFromName(name);
  if (!language || *language == enLanguage::system) {
    LogUtil::LogError("LanguageSettingView: " + name + " names no language");
    return;
  }
  if (LanguagesManager* manager = LanguagesManager::Instance()) manager->ChangeLanguage(*language);
}

void LanguageSettingView::OnEnter(Orvo::ContextPtr context) { SetActive(true); }

void LanguageSettingView::OnExit(Orvo::ContextPtr context) {
  SetActive(false);
  ClearCaches();
}
