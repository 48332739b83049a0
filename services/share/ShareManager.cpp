#include "services/share/ShareManager.h"

#include "framework/LogUtil.h"
#include "framework/text/MultiUtils.h"

std::string ShareManager::GetShareText(enShareType type) {
  if (type == enShareType::askfriend) return MultiUtils::GetString("str_Only10people");
  return MultiUtils::GetString("str_Ihavesolveda") + "\n";
}

namespace {
void Record(const std::string& what) {
  ShareManager::lastShare = what;
  ++ShareManager::shareCount;
  LogUtil::Log("ShareManager: no share bridge; " + what);
}
}  // namespace

void ShareManager::ShareImage(const std::string& text, enShareType) { Record("image:" + text); }
void ShareManager::ShareResourceImage(const std::string& shareText, enShareType) { Record("resource:" + shareText); }
void ShareManager::ShareLevelSettleMent(bool levelUp) { Record(std::string("levelsettlement:") + (levelUp ? "1" : "0")); }
