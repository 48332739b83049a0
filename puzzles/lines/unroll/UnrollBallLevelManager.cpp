/*
 * Supplies the controller with what lies beside the normal level lookup: the guide record, parsed
 * from its resource, and the list of playable sections. Failures end here as a null record or an
 * empty list, which the callers test.
 */
#include "puzzles/lines/unroll/UnrollBallLevelManager.h"

#include "data/levels/BaseGameController.h"
#include "data/prefs/JsonHelper.h"
#include "engine/scene/Resources.h"
#include "framework/LogUtil.h"

namespace UnrollBall {

bool UnrollBallLevelManager::RefreshLevelData() { return BaseGameController::RefreshLevelData(); }

std::shared_ptr<UnrollBallLevel> UnrollBallLevelManager::GetGuideLevel() {
  const std::optional<std::string> text = engine::Resources::LoadText(kGuideResource);
  if (!text) {
    LogUtil::LogError(std::string("UnrollBallLevelManager: no guide resource ") + kGuideResource);
    return nullptr;
  }
  try {
    const OJson j = OJson::parse(*text);
    // Valid JSON such as an array would parse without an exception, so it is sent to the same
    // handler as a syntax error.
    if (!j.is_object()) throw std::runtime_error("not a JSON object");
    auto level = std::make_shared<UnrollBallLevel>();
    json_io::FromJson(j, *level);
    return level;
  } catch (const std::exception& e) {
    LogUtil::LogError(std::string("UnrollBallLevelManager: the guide level does not read: ") + e.what());
    return nullptr;
  }
}

std::vector<std::pair<int, int>> UnrollBallLevelManager::Sections() {
  std::vector<std::pair<int, int>> out;
  // An uninitialized configuration looks like an empty catalogue to EnsureLevelFlow.
  if (!Orvo::GameConfig::IsInitialized()) return out;
  for (const auto& s : Orvo::GameConfig::GetSections(GameType::UNROLLBALL))
    if (s) out.emplace_back(s->Id, s->Count);
  return out;
}

}  // namespace UnrollBall
