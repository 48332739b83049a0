// Connects an authoring scene's preview controller to the scene's shared level preview panel
// (Orvo::BaseLevelPreviewController): the panel's buttons call the controller back, and the
// panel lists the controller's saved levels.
#pragma once

#include <functional>
#include <utility>

#include "data/preview/BaseLevelPreviewController.h"
#include "engine/core/Engine.h"

namespace LineCommon {

struct LevelPreviewHandlers {
  std::function<void()> back;
  std::function<void(int)> changeLevel;
  std::function<void()> hint;
  std::function<void()> undo;  // none when empty
};

// Finds the panel when `panel` is not set (it is a root of its own in the scene), then points
// its events and level list at `handlers` and `levels`. Nothing when there is no panel.
inline void LinkLevelPreview(engine::Ref<Orvo::BaseLevelPreviewController>& panel, LevelPreviewHandlers handlers,
                             ILevelDataHelper* levels) {
  if (!panel)
    if (engine::Engine* e = engine::Engine::Current())
      panel = e->FindObjectOfType<Orvo::BaseLevelPreviewController>(true);
  if (!panel) return;
  panel->backEvent = std::move(handlers.back);
  panel->levelDataChangeEvent = std::move(handlers.changeLevel);
  panel->levelHintEvent = std::move(handlers.hint);
  if (handlers.undo) panel->levelUndoEvent = std::move(handlers.undo);
  panel->levelDataHelper = levels;
}

// Clears what LinkLevelPreview set, before the controller (or its level store) goes away.
inline void UnlinkLevelPreview(const engine::Ref<Orvo::BaseLevelPreviewController>& panel) {
  if (!panel) return;
  panel->backEvent = nullptr;
  panel->levelDataChangeEvent = nullptr;
  panel->levelHintEvent = nullptr;
  panel->levelUndoEvent = nullptr;
  panel->levelDataHelper = nullptr;
}

}  // namespace LineCommon
