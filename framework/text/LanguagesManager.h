// Language tables: the player's language choice, the line-based table of each language and
// the change notification.
//
// Table file: the text resource "localization/bytes/<member name>" (UTF-8), read line by
// line: each line trimmed, empty lines skipped, split at every "[@]" keeping empty pieces;
// lines with fewer than three pieces are skipped; piece 1 is the key, 2 the text (every
// "{newline}" becomes a line break), 3 the font name. There is no header line. Keys are
// case-sensitive and the first entry of a key wins.
// Choice: preference text "KEY_LANGUAGETYPE" (member name, "system" when never chosen),
// written straight to the preferences store, so a choice is kept whether or not a network
// is up. A stored text that names no member reads as `system`.
// Lookups resolve the effective language at each call (`system` -> the device language)
// and look only in that language's table; there is no fallback to another language.
// ChangeLanguage notifies (from, to) with the stored choices, `system` included.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/Singleton.h"
#include "framework/core/Delegate.h"
#include "framework/text/enLanguage.h"

class Language {
 public:
  std::string Key;
  std::string Str;
  std::string FontName;
  std::string ToString() const;
};

class Languages {
 public:
  std::vector<Language> languages;
  // First entry of the key, or null.
  const Language* GetLanguage(std::string_view key) const;
  // Distinct font names in order of first appearance.
  std::vector<std::string> GetFontNames() const;
  // Every entry on its own line, then "===========fonts==============", then the fonts.
  std::string ToString() const;
};

class LanguagesData {
 public:
  std::map<enLanguage, std::shared_ptr<Languages>> languages;

  // Loads and parses the language's table; false (logged, old table kept) when the
  // resource is missing.
  bool LoadLanguage(enLanguage language);
  static std::string getResLanguagePath(enLanguage language);
  static std::shared_ptr<Languages> parseLanguageStr(std::string_view text);
  const Languages* GetLanguages(enLanguage language) const;
  const Language* GetLanguage(enLanguage language, std::string_view key) const;
};

class LanguagesManager : public MonoSingleton<LanguagesManager> {
 public:
  using ChangeHandler = Orvo::Delegate<void(enLanguage, enLanguage)>;
  static constexpr const char* PRE_LANGUAGE_KEY = "KEY_LANGUAGETYPE";

  // The stored choice (may be `system`).
  enLanguage LanguageType() const;
  void LanguageType(enLanguage value);
  // `inputLanguage`, or the device language for `system`; never `system`.
  enLanguage GetLanguageType(enLanguage inputLanguage) const;
  enLanguage GetLanguageType() const { return GetLanguageType(LanguageType()); }

  void Initialize();
  void ReloadLanguageConfig();
  void ReloadLanguageConfig(enLanguage language);
  void ChangeLanguage(enLanguage language);
  // The entry of the key in the effective language's table, or null.
  const Language* GetLanguage(std::string_view key);
  LanguagesData* languagesData() { return languagesData_.get(); }

  // Add or remove a change handler on the singleton; nothing while the app quits.
  static void RegisterEvent(const ChangeHandler& action);
  static void UnRegisterEvent(const ChangeHandler& action);

  Orvo::MulticastDelegate<void(enLanguage, enLanguage)> OnLanguageChangedEvent;

 protected:
  void CreationStep() override;

 private:
  std::unique_ptr<LanguagesData> languagesData_;
  enLanguage languageType_ = enLanguage::system;
};
