/*
 * Opens flow levels and supplies their graphs. A section's text is split into lines, parsed into
 * graphs on first request and kept in the static levelData; getLevel hands out pointers into that
 * cache. The controller then plays directly on the cached graph, so fetching a level also wipes
 * the lines on it.
 */
#include "puzzles/flow_onestroke/flow/FlowLevelManager.h"

#include <stdexcept>

#include "data/common/SectionReport.h"
#include "data/config/GameConfig.h"
#include "engine/scene/SceneManager.h"
#include "framework/LogUtil.h"
#include "framework/scene/OrvoSceneManager.h"
#include "puzzles/flow_onestroke/flow/FlowGameController.h"

void FlowLevelManager::playGame(int, int, GameInfo::MODE) {
  if (engine::SceneManager::activeSceneName() == sceneName) {
    if (FlowGameController* controller = FlowGameController::Instance.get()) {
      controller->reloadData();
      return;
    }
  }
  OrvoSceneManager::LoadSceneAsync(sceneName, true, nullptr);
}

std::vector<std::string> FlowLevelManager::splitLines(const std::string& text) {
  std::vector<std::string> out;
  std::string cur;
  for (char ch : text) {
    // A CR LF pair ends the line at CR and finds nothing collected at LF, so it adds no empty
    // line.
    if (ch == '\r' || ch == '\n') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += ch;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

std::vector<flow::Graph> FlowLevelManager::parseSection(const std::string& text) {
  std::vector<flow::Graph> out;
  const std::vector<std::string> lines = splitLines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    try {
      out.push_back(flow::Graph::fromString(lines[i]));
    } catch (const std::invalid_argument& e) {
      throw std::invalid_argument("line " + std::to_string(i + 1) + ": " + e.what());
    }
  }
  return out;
}

flow::Graph* FlowLevelManager::getLevel(int section, int index) {
  auto it = levelData.find(section);
  if (it == levelData.end()) {
    try {
      const std::string text = Orvo::GameConfig::GetSectionStr(GameType::FLOW, section);
      if (text.empty()) {
        ReportUnreadableSection("FlowLevelManager", GameType::FLOW, section, "its text is empty or does not decipher");
        return nullptr;
      }
      // Parsing finishes before emplace, so a throw leaves no entry and the next request reads the
      // section again.
      it = levelData.emplace(section, parseSection(text)).first;
      if (it->second.empty()) ReportUnreadableSection("FlowLevelManager", GameType::FLOW, section, "it holds no level");
    } catch (const std::invalid_argument& e) {
      LogUtil::LogError("FlowLevelManager.getLevel: section " + std::to_string(section) + " does not read: " + e.what());
      ReportUnreadableSection("FlowLevelManager", GameType::FLOW, section, e.what());
      return nullptr;
    }
  }
  std::vector<flow::Graph>& graphs = it->second;
  // With 10 levels, index 12 becomes 9. An empty section gives -1, which the next test turns away.
  if (index >= static_cast<int>(graphs.size())) index = static_cast<int>(graphs.size()) - 1;
  if (index < 0) {
    LogUtil::LogError("FlowLevelManager.getLevel: section " + std::to_string(section) + " has no level " +
                      std::to_string(index));
    return nullptr;
  }
  // Adding other sections to the map does not move this graph, so the pointer stays good.
  return &graphs[static_cast<size_t>(index)].reset();
}
