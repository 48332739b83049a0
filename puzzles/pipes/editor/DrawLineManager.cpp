/*
 * Draws and removes the editor's lines, keeping one record in innerConnectors for each line object
 * taken from the "UI" pool. DrawLine and RemoveLine find records by the same match rule, and
 * RemoveVertex and Clear both work through RemoveLine, so object and record go together.
 */
#include "puzzles/pipes/editor/DrawLineManager.h"

#include "puzzles/pipes/PipePools.h"

#include <algorithm>

#include "engine/scene/Template.h"
#include "framework/LogUtil.h"
#include "puzzles/pipes/LevelGenerator.h"

namespace Plumber {

namespace {
bool Matches(const InnerConnector& l, EColor c, int source, int destination) {
  // A red 3->4 record answers a blue 4->3 request, but not a blue 3->4 one.
  return (l.eColor == c && l.Source == source && l.Destination == destination) ||
         (l.Source == destination && l.Destination == source);
}
}  // namespace

const InnerConnector* DrawLineManager::GetLine(EColor c, int source, int destination) const {
  for (const InnerConnector& l : innerConnectors)
    if (Matches(l, c, source, destination)) return &l;
  return nullptr;
}

const InnerConnector* DrawLineManager::DrawLine(EColor c, int source, int destination) {
  if (const InnerConnector* existing = GetLine(c, source, destination)) return existing;
  LevelGenerator* board = LevelGenerator::Instance();
  EmptyPipeComponent* from = board ? board->CellOf(source) : nullptr;
  EmptyPipeComponent* to = board ? board->CellOf(destination) : nullptr;
  engine::GameObject* go = SpawnPool::Get("UI").Spawn("View/Pipes/UILineRender", gameObject());
  FillLineConnector* connector = go ? go->GetComponent<FillLineConnector>() : nullptr;
  if (!connector) {
    // An object without a connector goes back to the pool, so no unrecorded line stays on the
    // board.
    if (go) SpawnPool::Get("UI").Despawn(go);
    return nullptr;
  }
  if (auto* line = connector->line()) {
    line->color = ToEngine(PipeColors::GetColor(c));
    line->lineWidth = kThickness;
  }
  if (from) connector->Add(from->gameObject());
  if (to) connector->Add(to->gameObject());
  connector->Refresh();
  innerConnectors.push_back({connector, source, destination, c});
  // The pointer leads into the vector, so a later DrawLine or RemoveLine can make it invalid; use
  // it at once.
  return &innerConnectors.back();
}

bool DrawLineManager::RemoveLine(EColor c, int source, int destination) {
  auto it = std::find_if(innerConnectors.begin(), innerConnectors.end(),
                         [&](const InnerConnector& l) { return Matches(l, c, source, destination); });
  if (it == innerConnectors.end()) {
    LogUtil::LogError("删线失败：" + std::to_string(source) + "->" + std::to_string(destination));
    return false;
  }
  if (it->connector) {
    // Pooled objects keep their component state, so the old ends must go, or the next DrawLine
    // would add its cells after them.
    it->connector->transforms.clear();
    SpawnPool::Get("UI").Despawn(it->connector->gameObject());
  }
  innerConnectors.erase(it);
  return true;
}

void DrawLineManager::RemoveVertex(EColor c, int vertex) {
  // The ends are collected first because RemoveLine erases from the vector that the loop walks.
  std::vector<std::pair<int, int>> ends;
  for (const InnerConnector& l : innerConnectors)
    if (l.eColor == c && (l.Source == vertex || l.Destination == vertex)) ends.emplace_back(l.Source, l.Destination);
  for (auto [a, b] : ends) RemoveLine(c, a, b);
}

void DrawLineManager::Clear() {
  // The search in RemoveLine begins at the front and a record matches its own values, so each pass
  // removes exactly the first one and the loop ends.
  while (!innerConnectors.empty()) {
    const InnerConnector l = innerConnectors.front();
    RemoveLine(l.eColor, l.Source, l.Destination);
  }
}

}  // namespace Plumber
