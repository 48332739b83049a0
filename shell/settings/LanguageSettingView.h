// The language screen (view type LanguageSettingView): one toggle per configured language.
//
// Contract:
// - Each time its object becomes active the list is built: for every row of
//   Localization::configs() but `system`, a copy of languageItemTemplate (remembered for
//   clearing) named with the language's member name, its child "Label" showing the display
//   name, placed under the template's parent at scale 1 and local position 0, in
//   toggleGroup, activated and listened to; the copy of the effective current language is
//   switched on without notifying, so opening the screen never changes the stored choice
//   (a `system` choice keeps following the device).
// - OnLanguageToggleChanged: the first toggle of the group that is on names the language
//   (its object name) handed to LanguagesManager::ChangeLanguage; a name that is no language
//   is logged and ignored.
// - OnEnter shows the view; OnExit hides it and destroys the copies, which are also
//   destroyed whenever its object becomes inactive. btnBack pops the view.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/ui/Selectable.h"
#include "framework/ui/BaseView.h"

class LanguageSettingView : public Orvo::BaseView {
 public:
  engine::Ref<engine::GameObject> languageItemTemplate;
  engine::Ref<engine::ui::ToggleGroup> toggleGroup;
  engine::Ref<engine::ui::Button> btnBack;

  void OnEnter(Orvo::ContextPtr context) override;
  void OnExit(Orvo::ContextPtr context) override;
  void OnLanguageToggleChanged(bool value);
  void BuildList();

  static void Describe(engine::TypeBuilder<LanguageSettingView>& t) {
    t.Field("languageItemTemplate", &LanguageSettingView::languageItemTemplate)
        .Field("toggleGroup", &LanguageSettingView::toggleGroup)
        .Field("btnBack", &LanguageSettingView::btnBack);
  }

 protected:
  void Awake() override;
  void OnEnable() override { BuildList(); }
  void OnDisable() override { ClearCaches(); }
};
