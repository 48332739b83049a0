// LangProxy: the texts of the language property list "Data/Lang" (world names, daily
// challenge texts, badge text), by the device language only.
//
// Created on first use (its object kept across scene loads); when created it takes the
// device language name in capitals (ENGLISH, CHINESESIMPLIFIED, JAPANESE, ...), reads and
// inflates "Data/Lang" once and releases the resource. A language missing from the list is
// narrowed to the first list language (file order) whose name occurs inside it (CHINESE
// serves CHINESESIMPLIFIED); else the lookups use "ENGLISH".
// getText answers the key itself when the table lacks it (so the screen shows the key) and
// replaces every "%name%" placeholder of the result by its text, in the given order.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/Singleton.h"
#include "framework/text/LangPlist.h"

class LangProxy : public MonoBehaviourSingleton<LangProxy> {
 public:
  using Replaces = std::vector<std::pair<std::string, std::string>>;

  static inline const std::string DefaultLang = "ENGLISH";
  static inline bool isInited = false;

  std::string getText(std::string_view key) { return getText(key, static_cast<const Replaces*>(nullptr)); }
  std::string getText(std::string_view key, const Replaces& replaces) { return getText(key, &replaces); }
  std::string getText(std::string_view key, const Replaces* replaces);
  // Pairs (placeholder name, text key): each key is looked up first and used as the text.
  std::string getText(std::string_view key, const std::vector<std::string>& replaceParams);
  // Every value of the chosen table whose key contains `key` trimmed, in table order.
  std::vector<std::string> getTexts(std::string_view key);
  bool IsLangKey(std::string_view key) { return getText(key) != key; }
  std::vector<std::string> getAllKey() const;
  bool IsChinese() const;
  // currentLang = the device language name in capitals.
  void ChangeLanguage();
  // Inflates and parses the packed list.
  void LoadText(std::span<const uint8_t> asset);

  const std::string& currentLang() const { return currentLang_; }
  bool loaded() const { return texts_.has_value(); }

  // The capitalised language name of a normalised device language code ("zh-CN" ->
  // "CHINESESIMPLIFIED", "ja" -> "JAPANESE", unknown -> "UNKNOWN").
  static std::string DeviceLanguageName(std::string_view code);

 protected:
  void Awake() override;

 private:
  const LangTable* ChooseTable();
  std::optional<LangDocument> texts_;
  std::string currentLang_ = "ENGLISH";
};
