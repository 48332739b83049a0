/*
 * Keeps one live object per view type in two maps keyed by the type's pointer: the parsed template
 * and the object made from it. GetSingleUI fills both on demand, PreLoadObject fills the first
 * ahead of time, and DestroySingleUI clears only the second, so a view opened again needs no
 * second load. What covers what follows sibling order: SetCanvas moves a view to the end of the
 * canvas root, then RefreshSortingOrders renumbers the root's children.
 */
#include "framework/ui/UIManager.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Template.h"
#include "engine/ui/Selectable.h"
#include "framework/LogUtil.h"
#include "framework/events/UIEvent.h"
#include "framework/ui/BaseAutoLayer.h"

namespace Orvo {

const std::string UIManager::LAYER_FORWARD_UI = "ForwardUI";

int UIManager::LAYER_FORWARD_UI_INDEX() {
  static const int index = engine::Layers::Define(LAYER_FORWARD_UI);
  return index;
}

// Objects already under the canvas root have no entry in _UIDict, so GetSingleUI would build a
// second copy beside them.
UIManager::UIManager() {
  engine::Layers::DefineSortingLayer(LAYER_FORWARD_UI);
  if (engine::GameObject* root = CanvasRoot()) {
    for (engine::GameObject* child : root->children()) engine::GameObject::DestroyImmediate(child);
  }
  // Called for its side effect: a camera found here is kept in _uiCamera.
  GetUICamera();
}

engine::GameObject* UIManager::CanvasRoot() {
  if (!_canvas) {
    if (engine::Engine* e = engine::Engine::Current()) _canvas = e->FindObject("CanvasRoot");
  }
  return _canvas.get();
}

engine::Camera* UIManager::GetUICamera() {
  if (!_uiCamera) {
    if (engine::Engine* e = engine::Engine::Current())
      if (engine::GameObject* g = e->FindWithTag("uiCamera")) _uiCamera = g->GetComponent<engine::Camera>();
  }
  return _uiCamera.get();
}

engine::GameObject* UIManager::GetSingleUI(UIType* uiType, bool refreshLayer) {
  if (!uiType) {
    LogUtil::LogError("GetSingleUI: no view type");
    return nullptr;
  }
  engine::GameObject* go = nullptr;
  auto live = _UIDict.find(uiType);
  // An object whose destruction is already requested counts as gone.
  if (live == _UIDict.end() || !live->second || live->second->IsDestroyPending()) {
    std::shared_ptr<const engine::Json> asset;
    if (auto it = _Assets.find(uiType); it != _Assets.end()) asset = it->second;
    if (!asset) {
      asset = engine::Template::Load(uiType->Path);
      if (asset)
        _Assets[uiType] = asset;
      else
        engine::Log::Error("Load ui asset object failure:" + uiType->Path);
    }
    if (!asset) return nullptr;
    engine::GameObject* root = CanvasRoot();
    if (!root) LogUtil::LogError("GetSingleUI: no CanvasRoot; " + uiType->Name + " is made a scene root");
    engine::InstantiateOptions options;
    options.name = uiType->Name;
    go = engine::Template::Instantiate(*asset, root, options);
    if (!go) {
      engine::Log::Error("Load ui asset object failure:" + uiType->Path);
      return nullptr;
    }
    _UIDict[uiType] = go;
  } else {
    go = live->second.get();
    // Reached only on a repeated request; a freshly made object gets this pass the next time it is
    // asked for.
    AddButtonAudio(go);
  }

  if (refreshLayer) {
    SetLayer(go);
    SetCanvas(uiType, go);
    stUIEventParams p;
    // The event carries a borrowed pointer; the view type keeps ownership of the configuration.
    p.cutoutConfig_param1 = uiType->cutoutConfig.get();
    OUIEventManager::Instance()->DispatchUIEvent(enUIEventID::UI_UPDATE_CUTOUT, p);
  }
  return go;
}

void UIManager::AddButtonAudio(engine::GameObject* go) {
  // Calling an empty std::function throws, so the hook is tested first.
  if (!ButtonAudioAdder) return;
  for (engine::ui::Button* b : go->GetComponentsInChildren<engine::ui::Button>(true))
    ButtonAudioAdder(b->gameObject());
}

void UIManager::SetLayer(engine::GameObject* go) {
  auto* canvas = go->GetOrAddComponent<engine::ui::Canvas>();
  canvas->overrideSorting = true;
  canvas->sortingLayerName = LAYER_FORWARD_UI;
  go->GetOrAddComponent<engine::ui::GraphicRaycaster>();
  go->SetLayerRecursively(LAYER_FORWARD_UI_INDEX());
}

void UIManager::SetCanvas(UIType* uiType, engine::GameObject* go) {
  engine::GameObject* root = CanvasRoot();
  // The move comes before the count below, so the view's index is n - 1 and both formulas agree:
  // as the third child it gets 3 * 100 here and 2 * 100 + 100 in RefreshSortingOrders. Without a
  // canvas root n is 1, and the order stays 100.
  if (root && go->parent() == root) go->SetAsLastSibling();
  const int n = root ? static_cast<int>(root->childCount()) : 1;

  auto* canvas = go->GetOrAddComponent<engine::ui::Canvas>();
  if (uiType->canvansConfig->cameraType == CameraType::Overlay) {
    canvas->renderMode = engine::ui::RenderMode::ScreenSpaceOverlay;
  } else {
    canvas->renderMode = engine::ui::RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = GetUICamera();
  }
  canvas->sortingLayerName = LAYER_FORWARD_UI;
  canvas->sortingOrder = n * 100;
  canvas->overrideSorting = true;

  auto* scaler = go->GetOrAddComponent<engine::ui::CanvasScaler>();
  scaler->uiScaleMode = engine::ui::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {1080, 1920};
  // The cast carries only the number across, so both enums must number their modes alike.
  scaler->screenMatchMode = static_cast<engine::ui::ScreenMatchMode>(uiType->canvansConfig->screenMatchMode);
  scaler->matchWidthOrHeight = uiType->canvansConfig->matchWidthOrHeight;

  go->GetOrAddComponent<engine::ui::GraphicRaycaster>();
  RefreshSortingOrders();
}

// Moving one view shifts the others, so all are renumbered. With orders 100, 200 and 300, sending
// the first to the end gives the other two 100 and 200 and the moved one 300. The step of 100
// leaves 99 free orders between neighbouring views.
void UIManager::RefreshSortingOrders() {
  engine::GameObject* root = CanvasRoot();
  if (!root) return;
  for (engine::GameObject* child : root->children()) {
    // Every child of the canvas root is a view with its own canvas; anything else is left.
    auto* canvas = child->GetComponent<engine::ui::Canvas>();
    if (!canvas) continue;
    SetCanvasSortingLayer(canvas, child->GetSiblingIndex() * 100 + 100);
  }
}

// Sets the order within the sorting layer, not the layer's name, and hands the same value to the
// BaseAutoLayer components below, inactive ones included.
void UIManager::SetCanvasSortingLayer(engine::ui::Canvas* canvas, int value) {
  if (!canvas) return;
  canvas->sortingOrder = value;
  for (BaseAutoLayer* layer : canvas->gameObject()->GetComponentsInChildren<BaseAutoLayer>(true))
    layer->RefreshLayer(value);
}

engine::Routine UIManager::PreLoadObject(UIType* uiType) {
  // The cache is checked before the wait only. If GetSingleUI loads the same template meanwhile,
  // the result below replaces that entry, and holders of the old shared pointer keep their copy.
  if (uiType && !_Assets.count(uiType)) {
    auto request = engine::Resources::LoadAsync(uiType->Path);
    co_await request;
    if (!request->failed()) {
      const std::string text = request->text();
      // Text nested too deeply is never parsed but becomes the discarded value. Malformed text
      // gives the same value because the last argument turns parse exceptions off, so one test
      // below covers both.
      auto parsed = engine::Resources::JsonNestsDeeperThan(text, engine::Resources::kMaxJsonDepth)
                        ? engine::Json(engine::Json::value_t::discarded)
                        : engine::Json::parse(text, nullptr, false);
      if (parsed.is_discarded() || !parsed.is_object())
        engine::Log::Error("Load ui asset object failure:" + uiType->Path);
      else
        _Assets[uiType] = std::make_shared<const engine::Json>(std::move(parsed));
    } else {
      // Left out of the cache: GetSingleUI tries the path again (and logs) when asked.
      engine::Log::Error("Load ui asset object failure:" + uiType->Path);
    }
  }
  co_await engine::NextFrame{};
}

void UIManager::DestroySingleUI(UIType* uiType) {
  auto it = _UIDict.find(uiType);
  if (it == _UIDict.end()) return;
  if (it->second) engine::GameObject::Destroy(it->second.get());
  // Erased at once, so the next GetSingleUI builds a new object without waiting for the old one to
  // go.
  _UIDict.erase(it);
}

std::vector<engine::ui::Canvas*> UIManager::GetActiveView() {
  engine::GameObject* root = CanvasRoot();
  if (!root || !root->activeInHierarchy()) return {};
  return root->GetComponentsInChildren<engine::ui::Canvas>(false);
}

// Picks the last active canvas in the list, not the one with the highest order. No active canvas
// gives 0, and an order of 0 or below is reported as 100, the order of a first view.
int UIManager::GetLastLayerIndex() {
  engine::ui::Canvas* last = nullptr;
  for (engine::ui::Canvas* c : GetActiveView())
    if (c->gameObject()->activeSelf()) last = c;
  if (!last) return 0;
  return last->sortingOrder > 0 ? last->sortingOrder : 100;
}

void UIManager::SetUICameraClearFlags(engine::CameraClearFlags flags) {
  if (engine::Camera* cam = GetUICamera()) cam->clearFlags = flags;
}

void UIManager::InitTransformLayer(engine::GameObject* go, int layer) {
  if (go) go->SetLayerRecursively(layer);
}

}  // namespace Orvo
