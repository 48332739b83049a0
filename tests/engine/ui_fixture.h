// Shared fixture of the UI tests: an engine, a 1080x1920 screen, the standard UI root and
// helpers to place rects and drive the pointer.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/ui/Ui.h"

namespace uitest {

using namespace engine;
using namespace engine::ui;
// The UI's names win over the engine's same-named ones (engine::Image is the pixel buffer).
using Image = engine::ui::Image;
namespace detail = engine::ui::detail;

// Records the pointer events it gets as "<id>:<event>".
class Probe : public Component,
              public IPointerEnterHandler,
              public IPointerExitHandler,
              public IPointerDownHandler,
              public IPointerUpHandler,
              public IPointerClickHandler {
 public:
  Probe(std::string id, std::vector<std::string>* log) : id_(std::move(id)), log_(log) {}
  void OnPointerEnter(PointerEventData&) override { Rec("enter"); }
  void OnPointerExit(PointerEventData&) override { Rec("exit"); }
  void OnPointerDown(PointerEventData&) override { Rec("down"); }
  void OnPointerUp(PointerEventData&) override { Rec("up"); }
  void OnPointerClick(PointerEventData&) override { Rec("click"); }

 protected:
  void Rec(const char* what) { log_->push_back(id_ + ":" + what); }

 private:
  std::string id_;
  std::vector<std::string>* log_;
};

// A probe that also handles drags.
class DragProbe : public Probe, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  using Probe::Probe;
  void OnBeginDrag(PointerEventData&) override { Rec("begindrag"); }
  void OnDrag(PointerEventData&) override { Rec("drag"); }
  void OnEndDrag(PointerEventData&) override { Rec("enddrag"); }
};

class UiTest : public ::testing::Test {
 protected:
  UiTest() {
    Screen::SetSize(1080, 1920);
    Screen::ClearSafeArea();
    RegisterComponents();
    root = CreateUiRoot();
  }

  // A rect at (x, y) with size (w, h) in the parent's space measured from its bottom-left.
  GameObject* Box(const std::string& name, GameObject* parent, float x, float y, float w, float h) {
    GameObject* g = CreateUiObject(name, parent ? parent : root.canvasObject);
    Transform& t = g->transform();
    t.SetAnchors({0, 0}, {0, 0});
    t.SetPivot({0, 0});
    t.SetAnchoredPosition({x, y});
    t.SetSizeDelta({w, h});
    return g;
  }
  // A box with an Image (a raycast target).
  GameObject* ImageBox(const std::string& name, GameObject* parent, float x, float y, float w, float h) {
    GameObject* g = Box(name, parent, x, y, w, h);
    g->AddComponent<Image>();
    return g;
  }
  Probe* Listen(GameObject* g, const std::string& id) { return g->AddComponent<Probe>(id, &log); }
  DragProbe* ListenDrag(GameObject* g, const std::string& id) { return g->AddComponent<DragProbe>(id, &log); }

  void Frame(double dt = 1.0 / 60) { eng.Step(dt); }
  void Move(Vec2 p) {
    Input::FeedPointerMove(p);
    Frame();
  }
  void Down(Vec2 p) {
    Input::FeedPointerDown(p);
    Frame();
  }
  void Up(Vec2 p) {
    Input::FeedPointerUp(p);
    Frame();
  }
  void Click(Vec2 p) {
    Down(p);
    Up(p);
  }
  std::vector<std::string> Take() {
    auto out = log;
    log.clear();
    return out;
  }

  std::vector<std::string> log;  // before the engine: handlers may log while it shuts down
  Engine eng;
  UiRoot root;
};

using Strings = std::vector<std::string>;

}  // namespace uitest
