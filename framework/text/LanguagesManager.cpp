/*
 * Keeps the player's language choice, loads the table of the language it resolves to, and tells
 * listeners when it changes. A choice passes through GetLanguageType, which turns `system` into a
 * device language, then LoadLanguage reads the resource and parseLanguageStr fills a Languages
 * table. Lookups resolve the choice afresh and return pointers into that table. Loading a language
 * again replaces its table, so such a pointer should not be kept across a reload.
 */
#include "framework/text/LanguagesManager.h"

#include <algorithm>
#include <cctype>

#include "engine/scene/Resources.h"
#include "framework/LogUtil.h"
#include "framework/text/Localization.h"
#include "framework/util/GameUtil.h"
#include "framework/util/StoredPrefs.h"
#include "framework/util/Util.h"

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Returns at least one piece, even for an empty line: "a[@][@]b" gives "a", "" and "b". The pieces
// are views into the line and must not outlive it. The separator must not be empty, or the search
// would match at the same place forever.
std::vector<std::string_view> SplitKeepEmpty(std::string_view line, std::string_view sep) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  while (true) {
    size_t at = line.find(sep, start);
    if (at == std::string_view::npos) {
      pieces.push_back(line.substr(start));
      return pieces;
    }
    pieces.push_back(line.substr(start, at - start));
    start = at + sep.size();
  }
}

// `from` must not be empty, since an empty one is found at every position and the loop would not
// end.
std::string ReplaceAll(std::string s, std::string_view from, std::string_view to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

}  // namespace

// ---------------------------------------------------------------- Language, Languages

std::string Language::ToString() const { return GameUtil::Format("{0}-{1}-{2}", Key, Str, FontName); }

const Language* Languages::GetLanguage(std::string_view key) const {
  for (const auto& l : languages)
    if (l.Key == key) return &l;
  return nullptr;
}

std::vector<std::string> Languages::GetFontNames() const {
  std::vector<std::string> out;
  for (const auto& l : languages)
    if (std::find(out.begin(), out.end(), l.FontName) == out.end()) out.push_back(l.FontName);
  return out;
}

std::string Languages::ToString() const {
  std::string out;
  for (const auto& l : languages) out += l.ToString() + "\n";
  out += "===========fonts==============\n";
  for (const auto& f : GetFontNames()) out += f + "\n";
  return out;
}

// ---------------------------------------------------------------- LanguagesData

std::string LanguagesData::getResLanguagePath(enLanguage language) {
  return GameUtil::Format("localization/bytes/{0}", ToString(language));
}

std::shared_ptr<Languages> LanguagesData::parseLanguageStr(std::string_view text) {
  auto table = std::make_shared<Languages>();
  if (text.substr(0, 3) == "\xEF\xBB\xBF")
    text.remove_prefix(3);  // a byte-order mark is not part of the first key
  size_t start = 0;
  // The bound includes text.size() so that a text ending in a line break gets one last, empty
  // line, which is skipped; a search or substr from that position is still valid.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    // Trimming also removes the carriage return of Windows line ends, which would otherwise stick
    // to the font name.
    std::string_view line =
        Trim(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (!line.empty()) {
      auto pieces = SplitKeepEmpty(line, "[@]");
      // For example "k[@]Hi{newline}you[@]Arial" gives the key "k", a text of two lines and the
      // font "Arial". Pieces after the third are ignored.
      if (pieces.size() >= 3) {
        Language entry;
        entry.Key = std::string(pieces[0]);
        entry.Str = std::string(pieces[1]);
        if (!entry.Str.empty()) entry.Str = ReplaceAll(std::move(entry.Str), "{newline}", "\n");
        entry.FontName = std::string(pieces[2]);
        table->languages.push_back(std::move(entry));
      }
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return table;
}

bool LanguagesData::LoadLanguage(enLanguage language) {
  auto text = engine::Resources::LoadText(getResLanguagePath(language));
  if (!text) {
    LogUtil::LogError("LoadLanguage config failured,because of the " + ToString(language) +
                      " language config was not found!");
    return false;
  }
  // The new table is put in place only after the resource was found, so a failed load leaves the
  // previous one usable.
  languages[language] = parseLanguageStr(*text);
  return true;
}

const Languages* LanguagesData::GetLanguages(enLanguage language) const {
  auto it = languages.find(language);
  return it == languages.end() ? nullptr : it->second.get();
}

const Language* LanguagesData::GetLanguage(enLanguage language, std::string_view key) const {
  const Languages* table = GetLanguages(language);
  return table ? table->GetLanguage(key) : nullptr;
}

// ---------------------------------------------------------------- LanguagesManager

void LanguagesManager::CreationStep() {
  MonoCreationStep();
  // Only the object that became the singleton loads a table; a duplicate does no loading.
  if (instance_.get() == this) Initialize();
}

// The store wins whenever it is available; languageType_ stands in only while it is not. That is
// why the setter writes both.
enLanguage LanguagesManager::LanguageType() const {
  if (!StoredPrefs::Available()) return languageType_;
  std::string stored = StoredPrefs::GetString(PRE_LANGUAGE_KEY, "system");
  return UtilExtension::ToEnum<enLanguage>(stored);
}

void LanguagesManager::LanguageType(enLanguage value) {
  StoredPrefs::SetString(PRE_LANGUAGE_KEY, ToString(value));
  languageType_ = value;
}

enLanguage LanguagesManager::GetLanguageType(enLanguage inputLanguage) const {
  if (inputLanguage == enLanguage::system) return Localization::GetSystemLocalization();
  return inputLanguage;
}

void LanguagesManager::Initialize() {
  if (!languagesData_) languagesData_ = std::make_unique<LanguagesData>();
  ReloadLanguageConfig();
}

void LanguagesManager::ReloadLanguageConfig() { ReloadLanguageConfig(GetLanguageType(LanguageType())); }

void LanguagesManager::ReloadLanguageConfig(enLanguage language) {
  if (!languagesData_) languagesData_ = std::make_unique<LanguagesData>();
  // Resolving again changes nothing for a concrete language and lets a caller pass `system`
  // directly.
  languagesData_->LoadLanguage(GetLanguageType(language));
}

// The old choice must be read before it is overwritten, and the table loaded before the event, so
// that handlers already find the new texts. Going from `system` to `de` stores "de", loads
// "localization/bytes/de" and notifies (system, de). A missing table does not undo the choice or
// stop the event.
void LanguagesManager::ChangeLanguage(enLanguage language) {
  enLanguage from = LanguageType();
  LanguageType(language);
  ReloadLanguageConfig();
  OnLanguageChangedEvent.Invoke(from, LanguageType());
}

const Language* LanguagesManager::GetLanguage(std::string_view key) {
  // Covers a lookup that comes before the creation step has made the data.
  if (!languagesData_) Initialize();
  return languagesData_->GetLanguage(GetLanguageType(), key);
}

void LanguagesManager::RegisterEvent(const ChangeHandler& action) {
  // Asked first so that a late registration does not reach for the singleton during shutdown.
  if (isQuit()) return;
  if (LanguagesManager* m = Instance()) m->OnLanguageChangedEvent.Add(action);
}

void LanguagesManager::UnRegisterEvent(const ChangeHandler& action) {
  // Removing never creates the manager (a label destroyed after it has nothing to remove)
  // and also runs while the app quits, so no handler outlives its label.
  if (LanguagesManager* m = instance_.get()) m->OnLanguageChangedEvent.Remove(action);
}
