// The UI module: every UI header, registration of the UI component types, and the standard
// UI root.
//
// Contract:
// - RegisterComponents() registers every UI component type with the component registry
//   under its class name (Canvas, CanvasScaler, GraphicRaycaster, CanvasGroup, Image,
//   RawImage, Text, Mask, RectMask2D, UILineRenderer, EventSystem, Selectable, Button,
//   Toggle, ToggleGroup, Slider, Dropdown, InputField, ScrollRect, LayoutElement,
//   HorizontalLayoutGroup, VerticalLayoutGroup, GridLayoutGroup, ContentSizeFitter) with
//   their fields, and the animatable properties "alpha" of CanvasGroup and "color.r",
//   "color.g", "color.b", "color.a" of Graphic, Image, RawImage, Text and UILineRenderer.
//   Idempotent.
// - CreateUiRoot() makes "CanvasRoot" (rect, UI layer; Canvas overlay, CanvasScaler
//   1080x1920 matching width, GraphicRaycaster) and, when the engine has no EventSystem yet,
//   an "EventSystem" object with one. Roots go to `scene` (null: the active scene).
#pragma once

#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Event.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LineRenderer.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace engine {
class Scene;
}

namespace engine::ui {

void RegisterComponents();

struct UiRoot {
  GameObject* canvasObject = nullptr;
  Canvas* canvas = nullptr;
  CanvasScaler* scaler = nullptr;
  GraphicRaycaster* raycaster = nullptr;
  GameObject* eventSystemObject = nullptr;  // the existing one's object when there was one
  EventSystem* eventSystem = nullptr;
};

UiRoot CreateUiRoot(Scene* scene = nullptr);

}  // namespace engine::ui

namespace engine {
// Same as ui::RegisterComponents().
inline void RegisterUiComponents() { ui::RegisterComponents(); }
}  // namespace engine
