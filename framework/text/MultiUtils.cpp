/*
 * Both lookups share one helper that answers null when there is no language manager, so a missing
 * manager looks to callers like a missing key.
 */
#include "framework/text/MultiUtils.h"

#include "framework/LogUtil.h"
#include "framework/text/LanguagesManager.h"

namespace {
const Language* Find(std::string_view key) {
  LanguagesManager* m = LanguagesManager::Instance();
  return m ? m->GetLanguage(key) : nullptr;
}
}  // namespace

std::string MultiUtils::GetString(std::string_view key) {
  if (key.empty()) return "";
  if (const Language* l = Find(key)) return l->Str;
  LogUtil::LogError("get string for " + std::string(key) + " failured");
  return "";
}

std::string MultiUtils::GetString(std::string_view key, std::string& fontName) {
  // Cleared first, so a reused string keeps no font from an earlier key.
  fontName.clear();
  if (key.empty()) return "";
  if (const Language* l = Find(key)) {
    fontName = l->FontName;
    return l->Str;
  }
  return "";
}
