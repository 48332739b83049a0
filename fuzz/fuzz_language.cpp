// Language tables: the per-language text files ("key[@]text[@]font" lines), the language
// property list as XML and its zlib-packed form.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "framework/text/LangPlist.h"
#include "framework/text/LanguagesManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto table = LanguagesData::parseLanguageStr(text)) {
    (void)table->GetFontNames();
    for (const auto& entry : table->languages) (void)table->GetLanguage(entry.Key);
  }
  if (auto doc = LangPlist::ParseXml(text)) {
    for (const auto& [name, table] : doc->languages)
      for (const auto& [key, value] : table.entries) (void)table.Find(key);
    (void)LangPlist::ToXml(*doc);
  }
  (void)LangPlist::Unpack(std::span<const uint8_t>(data, size));
  return 0;
}
