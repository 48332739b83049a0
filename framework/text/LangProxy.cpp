/*
 * Finds texts for the device's language and fills in their placeholders. Awake sets the language
 * name before it parses the list, because LoadText may narrow that name to one the list has.
 * Lookups go through ChooseTable, which can narrow the name again, so even a read may change
 * currentLang_. The parsed list stays in texts_ and is replaced as a whole by the next LoadText.
 */
#include "framework/text/LangProxy.h"

#include <array>
#include <cctype>

#include "engine/platform/Platform.h"
#include "engine/scene/Resources.h"
#include "framework/LogUtil.h"

namespace {

struct CodeName {
  const char* code;
  const char* name;
};
// Older and newer codes of one language share a name, such as "iw" and "he". The array size must
// equal the number of rows: a spare slot would hold null pointers, which the comparison in
// DeviceLanguageName cannot take.
constexpr std::array<CodeName, 47> kDeviceNames = {{
    {"af", "AFRIKAANS"},
    {"ar", "ARABIC"},
    {"eu", "BASQUE"},
    {"be", "BELARUSIAN"},
    {"bg", "BULGARIAN"},
    {"ca", "CATALAN"},
    {"cs", "CZECH"},
    {"da", "DANISH"},
    {"nl", "DUTCH"},
    {"en", "ENGLISH"},
    {"et", "ESTONIAN"},
    {"fo", "FAROESE"},
    {"fi", "FINNISH"},
    {"fr", "FRENCH"},
    {"de", "GERMAN"},
    {"el", "GREEK"},
    {"he", "HEBREW"},
    {"iw", "HEBREW"},
    {"hu", "HUNGARIAN"},
    {"is", "ICELANDIC"},
    {"id", "INDONESIAN"},
    {"in", "INDONESIAN"},
    {"it", "ITALIAN"},
    {"ja", "JAPANESE"},
    {"ko", "KOREAN"},
    {"lv", "LATVIAN"},
    {"lt", "LITHUANIAN"},
    {"no", "NORWEGIAN"},
    {"nb", "NORWEGIAN"},
    {"nn", "NORWEGIAN"},
    {"pl", "POLISH"},
    {"pt", "PORTUGUESE"},
    {"ro", "ROMANIAN"},
    {"ru", "RUSSIAN"},
    {"sh", "SERBOCROATIAN"},
    {"sr", "SERBOCROATIAN"},
    {"hr", "SERBOCROATIAN"},
    {"bs", "SERBOCROATIAN"},
    {"sk", "SLOVAK"},
    {"sl", "SLOVENIAN"},
    {"es", "SPANISH"},
    {"sv", "SWEDISH"},
    {"th", "THAI"},
    {"tr", "TURKISH"},
    {"uk", "UKRAINIAN"},
    {"vi", "VIETNAMESE"},
    {"zh", "CHINESESIMPLIFIED"},
}};

std::string ReplaceAll(std::string s, std::string_view from, std::string_view to) {
  if (from.empty()) return s;
  // The search resumes behind the inserted text, so a replacement that contains the placeholder
  // itself does not loop forever.
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

}  // namespace

std::string LangProxy::DeviceLanguageName(std::string_view code) {
  // These two need the region, so they are compared before it is cut off. For the rest "pt-BR"
  // becomes "pt" and gives "PORTUGUESE"; a code without a dash is used whole.
  if (code == "zh-CN") return "CHINESESIMPLIFIED";
  if (code == "zh-TW") return "CHINESETRADITIONAL";
  std::string_view lang = code.substr(0, code.find('-'));
  for (const auto& c : kDeviceNames)
    if (lang == c.code) return c.name;
  return "UNKNOWN";
}

void LangProxy::Awake() {
  ChangeLanguage();
  static constexpr const char* kPath = "Data/Lang";
  auto bytes = engine::Resources::LoadBytes(kPath);
  if (!bytes) {
    LogUtil::LogError("LangProxy: the language list Data/Lang was not found");
    // Set on failure too: isInited says that loading has ended, and loaded() says whether there
    // are texts.
    isInited = true;
    return;
  }
  LoadText(*bytes);
  engine::Resources::Unload(kPath);
}

void LangProxy::ChangeLanguage() { currentLang_ = DeviceLanguageName(engine::Platform::language()); }

void LangProxy::LoadText(std::span<const uint8_t> asset) {
  isInited = false;
  texts_ = LangPlist::Unpack(asset);
  if (!texts_) {
    LogUtil::LogError("LangProxy: the language list is not a compressed property list");
  } else if (!texts_->Find(currentLang_)) {
    // Empty names are skipped because they would be found inside any string. The loop must stop at
    // the first hit, since the assignment changes the very string being searched.
    for (const auto& [name, table] : texts_->languages)
      if (!name.empty() && currentLang_.find(name) != std::string::npos) {
        currentLang_ = name;
        break;
      }
  }
  isInited = true;
}

// Repeats the narrowing of LoadText because ChangeLanguage can set the full device name again
// later. If no name fits, currentLang_ stays as it is and only the table falls back to
// DefaultLang. A language whose value is not a dictionary falls back too; null means that the
// default is unusable as well.
const LangTable* LangProxy::ChooseTable() {
  if (!texts_) return nullptr;
  const LangTable* table = texts_->Find(currentLang_);
  if (!table) {
    for (const auto& [name, t] : texts_->languages)
      if (!name.empty() && currentLang_.find(name) != std::string::npos) {
        currentLang_ = name;
        table = &t;
        break;
      }
  }
  if (!table || !table->isTable) table = texts_->Find(DefaultLang);
  if (table && !table->isTable) return nullptr;
  return table;
}

std::string LangProxy::getText(std::string_view key, const Replaces* replaces) {
  // Without a list the answer is empty; with a list but no usable table it is the key.
  if (!texts_) return "";
  const LangTable* table = ChooseTable();
  std::string result(key);
  if (table)
    if (const auto* value = table->Find(key)) result = value->value_or("");
  // The replacements run one after another on the same string, so an inserted text may hold a
  // later placeholder: "%a% of %b%" with a = "%b%" and b = "3" ends as "3 of 3".
  if (replaces)
    for (const auto& [name, text] : *replaces) result = ReplaceAll(std::move(result), "%" + name + "%", text);
  return result;
}

std::string LangProxy::getText(std::string_view key, const std::vector<std::string>& replaceParams) {
  Replaces map;
  // Testing i + 1 keeps an empty list out and leaves the last item of an odd list unused: of three
  // items only the first two form a pair.
  for (size_t i = 0; i + 1 < replaceParams.size(); i += 2) {
    std::string text = getText(replaceParams[i + 1]);
    bool replaced = false;
    for (auto& [name, t] : map)
      if (name == replaceParams[i]) {
        t = text;  // a repeated name keeps its last text
        replaced = true;
      }
    if (!replaced) map.emplace_back(replaceParams[i], std::move(text));
  }
  if (replaceParams.size() % 2 != 0)
    LogUtil::LogError("LangProxy.getText: the replacement list of " + std::string(key) +
                      " has an odd number of items");
  return getText(key, map);
}

std::vector<std::string> LangProxy::getTexts(std::string_view key) {
  std::vector<std::string> out;
  const LangTable* table = ChooseTable();
  if (!table) return out;
  // A key that is blank after trimming is found in every entry key, so it returns the whole table.
  std::string_view k = Trim(key);
  for (const auto& [entryKey, value] : table->entries)
    if (entryKey.find(k) != std::string::npos) out.push_back(value.value_or(""));
  return out;
}

std::vector<std::string> LangProxy::getAllKey() const {
  std::vector<std::string> out;
  if (texts_)
    for (const auto& [name, table] : texts_->languages) out.push_back(name);
  return out;
}

bool LangProxy::IsChinese() const {
  return currentLang_ == "CHINESE" || currentLang_ == "CHINESESIMPLIFIED" ||
         currentLang_ == "CHINESETRADITIONAL";
}
