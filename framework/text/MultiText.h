// Localised text components and their font table.
//
// MultiText shows the text of `MultiKey` from the language tables, formatted with
// `parameters` when they are set ("{0}", "{1}", ...), or the fixed text `value` when that is
// not empty (the key still decides the font), and applies the font the table names for the
// key. It refreshes on every enable and on every language change while it lives, whether
// its object is shown or hidden; `value` and `parameters` persist across SetKey calls.
// MultiFixedFontText keeps its label's text and only switches the font per language from
// its MultiFontConfig ("Arial" for a language without an entry).
// A missing font leaves the label's current font in place, so the text stays readable.
// Template fields: MultiText {"MultiKey", "value", "parameters": [..] or null};
// MultiFixedFontText {"multiFontConfig": {"languageFontConfig": {"keys": ["zh", ...],
// "values": ["WenQuanYi Micro Hei", ...]}} or a resource path of such a JSON asset}.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Text.h"
#include "framework/Singleton.h"
#include "framework/text/LanguagesManager.h"
#include "framework/util/FormatArg.h"
#include "framework/util/SerializableDictionary.h"

class EnLanguageStringDictionary : public SerializableDictionary<enLanguage, std::string> {};

class MultiFontConfig {
 public:
  EnLanguageStringDictionary languageFontConfig;
  const std::map<enLanguage, std::string>& LanguageFontConfig() const {
    return languageFontConfig.dictionary;
  }
};

class BaseMultiText : public ApplicationListener {
 public:
  // The text label on the same object (looked up on first use; null without one).
  engine::ui::Text* textComp();

 protected:
  engine::Ref<engine::ui::Text> mText;
  bool mTextLooked = false;
};

class MultiText : public BaseMultiText {
 public:
  std::string MultiKey;
  std::string value;
  std::optional<std::vector<FormatArg>> parameters;

  void SetKey(std::string key);
  void SetFixedText(std::string key, std::string fixedValue);
  void SetFormatText(std::string key, std::optional<std::vector<FormatArg>> param);
  void UpdateText();
  void SetFont(const std::string& fontName);
  const std::string& fontName() const { return mFontName; }

  static void Describe(engine::TypeBuilder<MultiText>& t);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  LanguagesManager::ChangeHandler Handler();
  std::string mFontName;
  bool registered_ = false;
};

class MultiFixedFontText : public BaseMultiText {
 public:
  std::shared_ptr<MultiFontConfig> multiFontConfig;

  void refreshFont();

  static void Describe(engine::TypeBuilder<MultiFixedFontText>& t);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  LanguagesManager::ChangeHandler Handler();
  bool registered_ = false;
};

// A marker component of localised resources; it has no behaviour.
class ResLocalization : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<ResLocalization>&) {}
};
