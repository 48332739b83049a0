/*
 * Registers the UI component types and their animatable properties, and builds the standard UI
 * root. Registration runs once per process: a static flag turns later calls into no-ops.
 * CreateUiRoot creates the canvas object, configures its scaler, places the canvas at once, and
 * then reuses or creates an event system. The two parts are independent here: CreateUiRoot does
 * not call RegisterComponents.
 */
#include "engine/ui/Ui.h"

#include "engine/anim/AnimationProperties.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"

namespace engine::ui {

namespace {

// Takes the type name separately because the registry looks properties up by string while the
// accessors need the concrete type G. The setters write one channel of `color` directly, so
// animating "color.a" leaves the RGB as it was.
template <class G>
void RegisterColorChannels(const std::string& typeName) {
  AnimationProperties::Register<G>(
      typeName, "color.r", [](G& g) { return g.color.r; }, [](G& g, float v) { g.color.r = v; });
  AnimationProperties::Register<G>(
      typeName, "color.g", [](G& g) { return g.color.g; }, [](G& g, float v) { g.color.g = v; });
  AnimationProperties::Register<G>(
      typeName, "color.b", [](G& g) { return g.color.b; }, [](G& g, float v) { g.color.b = v; });
  AnimationProperties::Register<G>(
      typeName, "color.a", [](G& g) { return g.color.a; }, [](G& g, float v) { g.color.a = v; });
}

}  // namespace

void RegisterComponents() {
  // Set before the registrations below run, so a second call returns without registering anything
  // again.
  static bool done = false;
  if (done) return;
  done = true;

  ComponentRegistry::Register<Canvas>("Canvas");
  ComponentRegistry::Register<CanvasScaler>("CanvasScaler");
  ComponentRegistry::Register<GraphicRaycaster>("GraphicRaycaster");
  ComponentRegistry::Register<CanvasGroup>("CanvasGroup");
  ComponentRegistry::Register<Image>("Image");
  ComponentRegistry::Register<RawImage>("RawImage");
  ComponentRegistry::Register<Text>("Text");
  ComponentRegistry::Register<Mask>("Mask");
  ComponentRegistry::Register<RectMask2D>("RectMask2D");
  ComponentRegistry::Register<UILineRenderer>("UILineRenderer");
  ComponentRegistry::Register<EventSystem>("EventSystem");
  ComponentRegistry::Register<Selectable>("Selectable");
  ComponentRegistry::Register<Button>("Button");
  ComponentRegistry::Register<Toggle>("Toggle");
  ComponentRegistry::Register<ToggleGroup>("ToggleGroup");
  ComponentRegistry::Register<Slider>("Slider");
  ComponentRegistry::Register<Dropdown>("Dropdown");
  ComponentRegistry::Register<InputField>("InputField");
  ComponentRegistry::Register<ScrollRect>("ScrollRect");
  ComponentRegistry::Register<LayoutElement>("LayoutElement");
  ComponentRegistry::Register<HorizontalLayoutGroup>("HorizontalLayoutGroup");
  ComponentRegistry::Register<VerticalLayoutGroup>("VerticalLayoutGroup");
  ComponentRegistry::Register<GridLayoutGroup>("GridLayoutGroup");
  ComponentRegistry::Register<ContentSizeFitter>("ContentSizeFitter");

  // Reads the field but writes through SetAlpha, unlike the colour channels, which assign the
  // field directly.
  AnimationProperties::Register<CanvasGroup>(
      "CanvasGroup", "alpha", [](CanvasGroup& g) { return g.alpha; },
      [](CanvasGroup& g, float a) { g.SetAlpha(a); });
  // Graphic gets colour channels without being a registered component above. Each concrete type is
  // registered again under its own name, so a new Graphic subclass needs its own line here to be
  // animated by that name.
  RegisterColorChannels<Graphic>("Graphic");
  RegisterColorChannels<Image>("Image");
  RegisterColorChannels<RawImage>("RawImage");
  RegisterColorChannels<Text>("Text");
  RegisterColorChannels<UILineRenderer>("UILineRenderer");
}

UiRoot CreateUiRoot(Scene* scene) {
  UiRoot r;
  Engine& eng = Engine::Get();
  GameObject* canvas = scene ? GameObject::CreateIn(scene, "CanvasRoot", true)
                             : GameObject::Create("CanvasRoot", nullptr, true);
  // A negative index means no layer is called "UI"; the object then keeps the layer it was created
  // with.
  if (int ui = Layers::NameToLayer("UI"); ui >= 0) canvas->SetLayer(ui);
  r.canvasObject = canvas;
  r.canvas = canvas->AddComponent<Canvas>();
  r.scaler = canvas->AddComponent<CanvasScaler>();
  r.scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
  r.scaler->referenceResolution = {1080, 1920};
  r.scaler->screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  // Zero puts the whole weight on the width, so 1080 is the side of the reference resolution that
  // is matched.
  r.scaler->matchWidthOrHeight = 0;
  r.raycaster = canvas->AddComponent<GraphicRaycaster>();
  // Runs after the scaler fields are set, so that the canvas is placed with them before the caller
  // adds children.
  UpdateRootCanvas(r.canvas);

  // The search covers the engine rather than `scene`, so an event system found here is returned as
  // it is and none is created in `scene`.
  if (EventSystem* existing = eng.FindObjectOfType<EventSystem>(true)) {
    r.eventSystem = existing;
    r.eventSystemObject = existing->gameObject();
  } else {
    GameObject* es = scene ? GameObject::CreateIn(scene, "EventSystem") : GameObject::Create("EventSystem");
    r.eventSystemObject = es;
    r.eventSystem = es->AddComponent<EventSystem>();
  }
  return r;
}

}  // namespace engine::ui
