/*
 * Ties the component classes to the names under which templates carry them; changing a string here
 * breaks templates that use the old name.
 */
#include "framework/text/TextComponents.h"

#include "engine/scene/Registry.h"
#include "framework/text/MultiText.h"
#include "framework/text/OrvoLocalization.h"

void RegisterTextComponents() {
  engine::ComponentRegistry::Register<MultiText>("MultiText");
  engine::ComponentRegistry::Register<MultiFixedFontText>("MultiFixedFontText");
  engine::ComponentRegistry::Register<Orvo::LocalizedText>("LocalizedText");
  engine::ComponentRegistry::Register<ResLocalization>("ResLocalization");
}
