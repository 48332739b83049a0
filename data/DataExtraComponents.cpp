/*
 * Binds three component classes to the type names that templates use; the names are separate
 * strings, so renaming a class does not change them.
 */
#include "data/DataExtraComponents.h"

#include "data/preview/BaseLevelPreviewController.h"
#include "data/preview/LevelOrderSetting.h"
#include "data/progress/GameProgressInfo.h"
#include "engine/scene/Registry.h"

void RegisterDataExtraComponents() {
  engine::ComponentRegistry::Register<GameProgressInfo>("GameProgressInfo");
  engine::ComponentRegistry::Register<Orvo::BaseLevelPreviewController>("BaseLevelPreviewController");
  engine::ComponentRegistry::Register<Orvo::LevelOrderSetting>("LevelOrderSetting");
}
