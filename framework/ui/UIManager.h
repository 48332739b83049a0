// The UI manager: turns a view type into its one live view object under the canvas root.
//
// Contract:
// - Created once (plain singleton) after the scene object "CanvasRoot" and the camera tagged
//   "uiCamera" exist; the constructor destroys every child of the canvas root. When either
//   is missing at creation it is looked up again on later use.
// - GetSingleUI(type, refreshLayer) returns the type's live object, creating it from the
//   cached template (loaded synchronously from type->Path on first need) as a copy under
//   the canvas root named type->Name. A live object asked for again gets a ButtonAudio on
//   every button under it (inactive ones included) that has neither one nor a
//   ButtonAudioIgnore (ButtonAudioAdder, installed from game/, adds it). With refreshLayer the object gets its canvas (own sorting, sorting
//   layer "ForwardUI", camera space with the UI camera, overlay for CameraType::Overlay),
//   its raycaster and the object layer "ForwardUI" on its whole tree, becomes the last child
//   of the canvas root with sorting order (children) x 100, gets a 1080x1920 scaler with the
//   type's match mode, every view's sorting order is then refreshed to sibling index x 100
//   + 100 (telling every BaseAutoLayer under it), and UI_UPDATE_CUTOUT is dispatched with
//   the type's cut-out configuration.
// - A template that cannot be loaded is logged ("Load ui asset object failure:" + path) and
//   GetSingleUI answers null; it is tried again on the next request.
// - PreLoadObject(type) is a routine that loads the template asynchronously into the cache
//   (when absent) and then waits one more frame.
// Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/time/Routine.h"
#include "engine/ui/Canvas.h"
#include "engine/world/Camera.h"
#include "framework/Singleton.h"
#include "framework/ui/UIType.h"

namespace Orvo {

class UIManager : public Singleton<UIManager> {
 public:
  static const std::string LAYER_FORWARD_UI;  // "ForwardUI"
  // The object-layer index of "ForwardUI" (defined when the layer table lacks it).
  static int LAYER_FORWARD_UI_INDEX();

  std::map<UIType*, std::shared_ptr<const engine::Json>> _Assets;
  std::map<UIType*, engine::Ref<engine::GameObject>> _UIDict;
  engine::Ref<engine::GameObject> _canvas;
  engine::Ref<engine::Camera> _uiCamera;

  engine::GameObject* GetSingleUI(UIType* uiType, bool refreshLayer = false);
  engine::Routine PreLoadObject(UIType* uiType);
  engine::Camera* GetUICamera();
  void DestroySingleUI(UIType* uiType);
  std::vector<engine::ui::Canvas*> GetActiveView();
  int GetLastLayerIndex();
  void SetCanvasSortingLayer(engine::ui::Canvas* canvas, int value);
  void SetUICameraClearFlags(engine::CameraClearFlags flags);
  static void InitTransformLayer(engine::GameObject* go, int layer);

  // The canvas root ("CanvasRoot"), looked up again while it is missing.
  engine::GameObject* CanvasRoot();

  // Gives one button's object its click sound unless it has one or opts out (the shell's
  // ButtonAudio); installed from game/. Not installed: buttons are left as they are.
  static inline std::function<void(engine::GameObject* button)> ButtonAudioAdder;

 private:
  friend class Singleton<UIManager>;
  UIManager();
  void SetLayer(engine::GameObject* go);
  void SetCanvas(UIType* uiType, engine::GameObject* go);
  void RefreshSortingOrders();
  static void AddButtonAudio(engine::GameObject* go);
};

}  // namespace Orvo
