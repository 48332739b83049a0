/*
 * Draws single board cells, fades them in a loop, and lays the chequered tiles behind the board.
 * setLevelData takes its cell size, corner and scale from BlocksAreaUtils, so the cell count must
 * be set for the level before it is called. Each tile it makes is a BlocksCellController, kept in
 * cells so that the next call can destroy it.
 */
#include "puzzles/shapes/blocks/BlocksCellController.h"

#include "engine/scene/Template.h"
#include "engine/tween/Tween.h"
#include "framework/LogUtil.h"
#include "puzzles/shapes/blocks/BlocksAreaUtils.h"

engine::Color ColorUtils::parseColorStr(const std::string& hexColor) {
  std::string_view text = hexColor;
  // The leading # is optional. The view only skips it, and the message below still shows the text
  // as it was given.
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  if (auto c = engine::Color::FromHex(text)) return *c;
  LogUtil::LogError("ColorUtils.parseColorStr: \"" + hexColor + "\" is not a colour");
  return engine::Color::White();
}

void BlocksCellController::Describe(engine::TypeBuilder<BlocksCellController>& t) {
  t.Field("image", &BlocksCellController::image)
      .Field("lightImage", &BlocksCellController::lightImage)
      .Field("hintedImage", &BlocksCellController::hintedImage);
}

void BlocksCellController::setColor(engine::Color color) {
  if (image) image->color = color;
}

void BlocksCellController::enableLight() {
  if (lightImage) lightImage->gameObject()->SetActive(true);
}

void BlocksCellController::showHintedImage() {
  if (hintedImage) hintedImage->gameObject()->SetActive(true);
}

void BlocksCellController::animFade() {
  // Ends a loop that is still running, so that two never drive the same alpha.
  stopAnim();
  auto fadeOf = [](engine::Ref<engine::ui::Image> img) {
    // The reference is tested on every read and write, so a tween that outlives its image reads 0
    // and writes nothing.
    return engine::Tween::Fade([img] { return img ? img->color.a : 0.f; },
                               [img](float a) {
                                 if (img) img->color.a = a;
                               },
                               0, 1);
  };
  mySequence = engine::Sequence::Create();
  if (image) mySequence->Append(fadeOf(image));
  if (lightImage) mySequence->Join(fadeOf(lightImage));
  mySequence->SetLoops(-1, engine::LoopType::Yoyo)->SetTarget(this);
}

// The alphas stay wherever the fade had brought them. Dropping the reference makes isFading false
// and a second call harmless.
void BlocksCellController::stopAnim() {
  if (mySequence) {
    mySequence->Kill(false);
    mySequence.reset();
  }
}

void BlocksBackgroundManager::Describe(engine::TypeBuilder<BlocksBackgroundManager>& t) {
  t.Field("cellPrefab", &BlocksBackgroundManager::cellPrefab)
      .Field("bgCellParent", &BlocksBackgroundManager::bgCellParent);
}

void BlocksBackgroundManager::setLevelData(const BlocksLevelData& levelData) {
  for (auto& cell : cells)
    if (cell) engine::GameObject::Destroy(cell->gameObject());
  // The old tiles go before the layout is looked up, so without a layout the board is left bare
  // and not showing the last level.
  cells.clear();
  BlocksAreaUtils* area = BlocksAreaUtils::instance.get();
  if (!area) return;
  const engine::Color a = ColorUtils::parseColorStr(kColorA);
  const engine::Color b = ColorUtils::parseColorStr(kColorB);
  const BlocksGrid& rows = levelData.getCellsStatus();
  // Takes the smaller of the two so that a level with fewer rows than CELL_COUNT is not read past
  // its end. The inner loop guards each row's length in the same way.
  const int n = std::min<int>(BlocksAreaUtils::CELL_COUNT, static_cast<int>(rows.size()));
  const float w = area->getOneCellWidth();
  const engine::Vec2 s = area->getGameAreaStartPos();
  const float scale = area->getGameAreaCellScale();
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n && c < static_cast<int>(rows[static_cast<size_t>(r)].size()); ++c) {
      if (!BlocksStatus::IsPiece(rows[static_cast<size_t>(r)][static_cast<size_t>(c)])) continue;
      engine::InstantiateOptions options;
      options.name = "bg" + std::to_string(r) + "-" + std::to_string(c);
      engine::GameObject* go = engine::Template::Instantiate(cellPrefab, bgCellParent.get(), options);
      BlocksCellController* cell = go ? go->GetComponent<BlocksCellController>() : nullptr;
      if (!cell) {
        LogUtil::LogError("BlocksBackgroundManager: the tile template \"" + cellPrefab + "\" gives no cell");
        if (go) engine::GameObject::Destroy(go);
        // A template that gives no cell would fail again for the next tile, so the work stops
        // after one message. Tiles made so far stay in cells and are destroyed by the next call.
        return;
      }
      go->transform().SetLocalPosition({s.x + static_cast<float>(c) * w, s.y + static_cast<float>(r) * w, 0});
      go->transform().SetLocalScale({scale, scale, scale});
      // Side neighbours differ by one in row + column, so they get different colours: (0,0) and
      // (1,1) take the first, (0,1) the second.
      cell->setColor((r + c) % 2 == 0 ? a : b);
      cells.emplace_back(cell);
    }
}
