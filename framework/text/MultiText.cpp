/*
 * Keeps text labels in step with the chosen language. MultiText sets a label's text and font from
 * a key, while MultiFixedFontText sets only the font, from a table by language. Both register a
 * handler in Awake, run the same refresh at start-up and on each language change, and remove the
 * handler in OnDestroy. Fonts come from FontLoader, and a label keeps its present font when none
 * is delivered. The helpers at the top convert the saved fields from and to JSON.
 */
#include "framework/text/MultiText.h"

#include "engine/core/GameObject.h"
#include "engine/scene/Resources.h"
#include "framework/LogUtil.h"
#include "framework/text/FontLoader.h"
#include "framework/text/MultiUtils.h"
#include "framework/util/GameUtil.h"
#include "framework/util/Util.h"

namespace {

// A number is cast without a range check, while a name must be a known member; other JSON kinds
// give no language.
std::optional<enLanguage> LanguageOfJson(const nlohmann::json& j) {
  if (j.is_number_integer()) return static_cast<enLanguage>(j.get<int>());
  if (j.is_string()) return UtilExtension::TryToEnum<enLanguage>(j.get<std::string>());
  return std::nullopt;
}

std::shared_ptr<MultiFontConfig> FontConfigOfJson(const nlohmann::json& src) {
  nlohmann::json j = src;
  // A string is the path of a JSON resource holding the table; an object is the table itself.
  if (j.is_string()) {
    auto loaded = engine::Resources::LoadJson(j.get<std::string>());
    if (!loaded) {
      LogUtil::LogError("MultiFixedFontText: the font table " + j.get<std::string>() + " was not found");
      return nullptr;
    }
    j = *loaded;
  }
  // nlohmann's value() throws on anything but an object, so other kinds must leave here.
  if (!j.is_object()) return nullptr;
  auto config = std::make_shared<MultiFontConfig>();
  const nlohmann::json table = j.value("languageFontConfig", nlohmann::json::object());
  EnLanguageStringDictionary& d = config->languageFontConfig;
  // The table is const, and operator[] on a const object requires the key to exist, so contains
  // has to come first.
  if (table.contains("keys") && table["keys"].is_array() && table.contains("values") &&
      table["values"].is_array()) {
    const auto& keys = table["keys"];
    const auto& values = table["values"];
    // Keys and values pair up by position, and the longer list's surplus is ignored: three keys
    // with two values give two pairs. A bad pair is dropped whole, which keeps both lists the same
    // length.
    for (size_t i = 0; i < keys.size() && i < values.size(); ++i) {
      auto lang = LanguageOfJson(keys[i]);
      if (!lang || !values[i].is_string()) {
        LogUtil::LogError("MultiFixedFontText: bad font table entry " + keys[i].dump());
        continue;
      }
      d.keys.push_back(*lang);
      d.values.push_back(values[i].get<std::string>());
    }
  }
  d.OnAfterDeserialize();
  return config;
}

// Languages are written by name even if they were read as numbers, so 2 comes back as "de". A
// table that was loaded by path is written out in full, not as the path.
nlohmann::json FontConfigToJson(const std::shared_ptr<MultiFontConfig>& config) {
  if (!config) return nullptr;
  nlohmann::json keys = nlohmann::json::array(), values = nlohmann::json::array();
  for (const auto& [lang, font] : config->LanguageFontConfig()) {
    keys.push_back(ToString(lang));
    values.push_back(font);
  }
  return {{"languageFontConfig", {{"keys", keys}, {"values", values}}}};
}

FormatArg ArgOfJson(const nlohmann::json& j) {
  if (j.is_string()) return FormatArg(j.get<std::string>());
  if (j.is_boolean()) return FormatArg(j.get<bool>());
  // Integers are tested before numbers in general, because is_number is true for them too: 3 stays
  // an integer and 3.5 becomes a double. Unsupported kinds become an empty text so that later
  // arguments keep their positions.
  if (j.is_number_integer()) return FormatArg(j.get<int64_t>());
  if (j.is_number()) return FormatArg(j.get<double>());
  return FormatArg("");
}

}  // namespace

// ---------------------------------------------------------------- BaseMultiText

engine::ui::Text* BaseMultiText::textComp() {
  // Looks again whenever the reference is empty, so a label component added later is still found.
  if (!mTextLooked || !mText) {
    mTextLooked = true;
    mText = engine::Ref<engine::ui::Text>(gameObject() ? gameObject()->GetComponent<engine::ui::Text>()
                                                       : nullptr);
  }
  return mText.get();
}

// ---------------------------------------------------------------- MultiText

LanguagesManager::ChangeHandler MultiText::Handler() {
  // Each call builds a new delegate, so registering and removing must use the same key, `this` and
  // 0. The lambda holds a plain `this`, which is why the handler has to be gone before the object
  // is.
  return LanguagesManager::ChangeHandler::Keyed(this, 0, [this](enLanguage, enLanguage) { UpdateText(); });
}

void MultiText::Awake() {
  LanguagesManager::RegisterEvent(Handler());
  registered_ = true;
}

void MultiText::OnEnable() { UpdateText(); }

void MultiText::OnDestroy() {
  if (registered_) LanguagesManager::UnRegisterEvent(Handler());
  registered_ = false;
}

void MultiText::SetKey(std::string key) {
  MultiKey = std::move(key);
  UpdateText();
}

// A fixed text that is not empty wins over the key's text and over the format parameters until it
// is set to empty again; SetKey and SetFormatText do not clear it.
void MultiText::SetFixedText(std::string key, std::string fixedValue) {
  MultiKey = std::move(key);
  value = std::move(fixedValue);
  UpdateText();
}

void MultiText::SetFormatText(std::string key, std::optional<std::vector<FormatArg>> param) {
  MultiKey = std::move(key);
  parameters = std::move(param);
  UpdateText();
}

void MultiText::UpdateText() {
  std::string text;
  if (value.empty()) {
    text = MultiUtils::GetString(MultiKey, mFontName);
    if (parameters) text = GameUtil::Format(text, *parameters);
  } else {
    // The returned text is dropped here; the call is made for mFontName, which SetFont uses below.
    // A fixed text is thus still drawn in the font of its key.
    MultiUtils::GetString(MultiKey, mFontName);
    text = value;
  }
  if (engine::ui::Text* label = textComp()) label->text = text;
  SetFont(mFontName);
}

void MultiText::SetFont(const std::string& fontName) {
  if (fontName.empty()) return;
  engine::ui::Text* label = textComp();
  if (!label) return;
  // Skips the loader when the label already draws with this font, since UpdateText comes through
  // here at every refresh.
  if (!label->font.empty() && FontLoader::FontNameOfLabel(label->font) == fontName) return;
  FontLoader* loader = FontLoader::Instance();
  if (!loader) return;
  // The callback holds a reference it can test, not a bare pointer, and leaves the label alone if
  // either the label or the font is missing.
  engine::Ref<engine::ui::Text> target(label);
  loader->LoadFont(fontName, [target](std::shared_ptr<const Font> font) {
    if (target && font) target->font = font->engineName;
  });
}

void MultiText::Describe(engine::TypeBuilder<MultiText>& t) {
  t.Field("MultiKey", &MultiText::MultiKey);
  t.Field("value", &MultiText::value);
  t.Custom(
      "parameters",
      [](MultiText& c, const nlohmann::json& j, engine::LoadContext&) {
        // No parameters and an empty list differ: without parameters UpdateText shows the text as
        // it stands, while an empty list still sends it through Format.
        if (!j.is_array()) {
          c.parameters.reset();
          return;
        }
        std::vector<FormatArg> args;
        for (const auto& e : j) args.push_back(ArgOfJson(e));
        c.parameters = std::move(args);
      },
      [](const MultiText& c, engine::SaveContext&) -> nlohmann::json {
        if (!c.parameters) return nullptr;
        nlohmann::json a = nlohmann::json::array();
        for (const auto& p : *c.parameters) a.push_back(p.Text());
        return a;
      });
}

// ---------------------------------------------------------------- MultiFixedFontText

LanguagesManager::ChangeHandler MultiFixedFontText::Handler() {
  // Uses 1 where MultiText uses 0 as the second part of the key.
  return LanguagesManager::ChangeHandler::Keyed(this, 1, [this](enLanguage, enLanguage) { refreshFont(); });
}

void MultiFixedFontText::Awake() {
  LanguagesManager::RegisterEvent(Handler());
  registered_ = true;
}

void MultiFixedFontText::Start() { refreshFont(); }

void MultiFixedFontText::OnDestroy() {
  if (registered_ && !mIsQuit) LanguagesManager::UnRegisterEvent(Handler());
  registered_ = false;
}

void MultiFixedFontText::refreshFont() {
  if (!multiFontConfig) return;
  LanguagesManager* manager = LanguagesManager::Instance();
  if (!manager) return;
  enLanguage language = manager->GetLanguageType();
  const auto& table = multiFontConfig->LanguageFontConfig();
  auto it = table.find(language);
  // A language without an entry gets "Arial", but an entry with an empty name is logged and leaves
  // the font unchanged. The lookup uses the resolved language, so an entry for `system` is not
  // found.
  std::string name = it == table.end() ? "Arial" : it->second;
  if (name.empty()) {
    LogUtil::LogError("MultiFixedFontText.refreshFont:" + ToString(language));
    return;
  }
  FontLoader* loader = FontLoader::Instance();
  if (!loader) return;
  engine::Ref<engine::ui::Text> target(textComp());
  loader->LoadFont(name, [target](std::shared_ptr<const Font> font) {
    if (target && font) target->font = font->engineName;
  });
}

void MultiFixedFontText::Describe(engine::TypeBuilder<MultiFixedFontText>& t) {
  t.Custom(
      "multiFontConfig",
      [](MultiFixedFontText& c, const nlohmann::json& j, engine::LoadContext&) {
        c.multiFontConfig = FontConfigOfJson(j);
      },
      [](const MultiFixedFontText& c, engine::SaveContext&) { return FontConfigToJson(c.multiFontConfig); });
}
