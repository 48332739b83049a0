/*
 * Turns target strings into screen pixels and feeds pointer, key and text events to Input,
 * stepping the engine after them so the scene reacts before the next event. The pointer actions
 * resolve targets through ScreenPoint, which converts a canvas point or finds an object and its
 * centre, and on failure they return before feeding anything. Static initialisers here also add
 * commands to Script, whose handlers call back into the Driver they are given.
 */
#include "engine/automation/Driver.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/core/Screen.h"
#include "engine/automation/Script.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/world/Camera.h"

namespace engine {

void Driver::StepFrames(int n) {
  for (int i = 0; i < n; ++i) Engine::Get().Step(step_);
}

// Rounds up to whole frames: at a step of 1/30, 0.05 seconds is 1.5 frames and steps 2. The 1e-9
// keeps a quotient that lands a hair above a whole number from costing an extra frame. Negative
// times step nothing.
void Driver::StepSeconds(double seconds) {
  int frames = static_cast<int>(std::ceil(seconds / step_ - 1e-9));
  StepFrames(frames < 0 ? 0 : frames);
}

namespace {
// The persistent scene goes last, so an object in a loaded scene wins over one at the same path
// there. The list is a copy, so adding to it leaves the engine's own list alone.
std::vector<Scene*> AllScenes() {
  Engine& e = Engine::Get();
  auto scenes = e.loadedScenes();
  scenes.push_back(e.persistentScene());
  return scenes;
}

// Both halves around the first comma must be read to their end: "540,960" passes, while "a,b",
// "5," and "1,2,3" fail and leave out unchanged. strtof also takes "nan" and "inf", which
// ScreenPoint's range test refuses.
bool ParsePoint(const std::string& s, Vec2& out) {
  size_t comma = s.find(',');
  if (comma == std::string::npos) return false;
  char* end = nullptr;
  std::string a = s.substr(0, comma), b = s.substr(comma + 1);
  float x = std::strtof(a.c_str(), &end);
  if (end == a.c_str() || *end) return false;
  float y = std::strtof(b.c_str(), &end);
  if (end == b.c_str() || *end) return false;
  out = {x, y};
  return true;
}
}  // namespace

// Tries the path from a root first, going on to the next root of the same name when the rest is
// not found below this one. A root named by the whole path is returned whether active or not, so
// callers that need an active object must check.
GameObject* Driver::FindTarget(const std::string& path) const {
  std::string first = path.substr(0, path.find('/'));
  std::string rest = path.find('/') == std::string::npos ? "" : path.substr(path.find('/') + 1);
  for (Scene* s : AllScenes())
    for (GameObject* root : s->rootObjects()) {
      if (root->name() != first) continue;
      if (rest.empty()) return root;
      if (GameObject* g = root->Find(rest)) return g;
    }
  // Suffix match over active objects.
  GameObject* found = nullptr;
  // The leading slash makes the match start at a whole name: "btnPlay" matches "Home/btnPlay" but
  // not "Home/xbtnPlay". The size test below keeps the subtraction from wrapping on short paths.
  std::string suffix = "/" + path;
  for (Scene* s : AllScenes())
    for (GameObject* root : s->rootObjects()) {
      root->VisitTree(false, [&](const GameObject* g) {
        std::string p = g->Path();
        if (p == path || (p.size() > suffix.size() && p.compare(p.size() - suffix.size(), suffix.size(), suffix) == 0))
          found = const_cast<GameObject*>(g);
        return found == nullptr;
      });
      if (found) return found;
    }
  return nullptr;
}

// Scales by width alone and flips Y, since the canvas counts from the top and the screen from the
// bottom. On a 540 x 960 screen the scale is 0.5, so (540, 480) becomes (270, 720).
Vec2 Driver::ReferenceToScreen(Vec2 ref) const {
  float scale = static_cast<float>(Screen::width()) / 1080.f;
  return {ref.x * scale, static_cast<float>(Screen::height()) - ref.y * scale};
}

std::optional<Vec2> Driver::CentreOf(const GameObject* obj) const {
  if (!obj) return std::nullopt;
  if (obj->transform().isRect()) {
    // The override is asked first; when it returns nothing, the object's own rect is used.
    if (uiCentre) {
      if (auto p = uiCentre(obj)) return p;
    }
    Rect r = ui::ScreenRectOf(obj);
    // One side above zero is enough. A rect with no extent at all falls through to the camera
    // projection of its position.
    if (r.width > 0 || r.height > 0) return r.center();
  }
  if (Camera* cam = Camera::main()) {
    Vec3 s = cam->WorldToScreenPoint(obj->transform().position());
    return Vec2{s.x, s.y};
  }
  auto cams = Camera::AllCameras();
  if (!cams.empty()) {
    Vec3 s = cams.front()->WorldToScreenPoint(obj->transform().position());
    return Vec2{s.x, s.y};
  }
  return std::nullopt;
}

std::optional<Vec2> Driver::ScreenPoint(const std::string& target, std::string* error) const {
  Vec2 ref;
  if (ParsePoint(target, ref)) {
    // The canvas height follows the screen's shape: a 540 x 1200 screen has scale 0.5 and so a
    // height of 2400.
    const float scale = static_cast<float>(Screen::width()) / static_cast<float>(kReferenceWidth);
    const float height = scale > 0 ? static_cast<float>(Screen::height()) / scale : 0.f;
    // Written as a negated "inside" test so that NaN, which fails every comparison, is refused as
    // well.
    if (!(ref.x >= 0 && ref.x <= static_cast<float>(kReferenceWidth) && ref.y >= 0 && ref.y <= height)) {
      if (error)
        *error = "the point " + target + " is outside the " + std::to_string(static_cast<int>(kReferenceWidth)) +
                 " by " + std::to_string(static_cast<int>(height)) + " reference canvas";
      return std::nullopt;
    }
    return ReferenceToScreen(ref);
  }
  GameObject* g = FindTarget(target);
  if (!g) {
    if (error) *error = "no object at path " + target;
    return std::nullopt;
  }
  // FindTarget can return an inactive object; it is refused here so that no pointer action aims at
  // something hidden.
  if (!g->activeInHierarchy()) {
    if (error) *error = "object is not active: " + target;
    return std::nullopt;
  }
  auto p = CentreOf(g);
  if (!p && error) *error = "cannot place object on screen: " + target;
  return p;
}

// Leaves the button down after its frame; a later Release has to lift it. The move is fed first so
// the pointer is at the target when the button goes down.
bool Driver::Press(const std::string& target, std::string* error) {
  auto p = ScreenPoint(target, error);
  if (!p) return false;
  Input::FeedPointerMove(*p);
  Input::FeedPointerDown(*p);
  StepFrames(1);
  return true;
}

bool Driver::Release(const std::string& target, std::string* error) {
  auto p = ScreenPoint(target, error);
  if (!p) return false;
  Input::FeedPointerMove(*p);
  Input::FeedPointerUp(*p);
  StepFrames(1);
  return true;
}

bool Driver::Tap(const std::string& target, std::string* error, int button) {
  auto p = ScreenPoint(target, error);
  if (!p) return false;
  Input::FeedPointerMove(*p);
  Input::FeedPointerDown(*p, button);
  // Down and up fall in separate frames, so the scene runs once with the button held before it is
  // lifted.
  StepFrames(1);
  Input::FeedPointerUp(*p, button);
  StepFrames(1);
  return true;
}

bool Driver::Drag(const std::vector<std::string>& targets, double seconds, std::string* error) {
  if (targets.size() < 2) {
    if (error) *error = "drag needs at least two targets";
    return false;
  }
  // All targets are resolved before the press, so a missing one fails the drag with no button left
  // down. The points stay fixed from here on: an object that moves during the drag is not
  // followed.
  std::vector<Vec2> points;
  for (auto& t : targets) {
    auto p = ScreenPoint(t, error);
    if (!p) return false;
    points.push_back(*p);
  }
  Input::FeedPointerMove(points[0]);
  Input::FeedPointerDown(points[0]);
  StepFrames(1);
  size_t legs = points.size() - 1;
  // The time is shared equally by the legs: 0.5 seconds at 1/30 is 15 frames, or 5 each over three
  // legs. The minimum of 1 gives a drag of 0 seconds its moves and keeps the division below from
  // being by zero.
  int framesPerLeg = std::max(1, static_cast<int>(std::lround(seconds / step_ / static_cast<double>(legs))));
  for (size_t leg = 0; leg < legs; ++leg) {
    for (int f = 1; f <= framesPerLeg; ++f) {
      // Runs from 1/framesPerLeg to exactly 1, so each leg ends on its target point and the next
      // starts there.
      float t = static_cast<float>(f) / static_cast<float>(framesPerLeg);
      Input::FeedPointerMove(Vec2::Lerp(points[leg], points[leg + 1], t));
      StepFrames(1);
    }
  }
  Input::FeedPointerUp(points.back());
  StepFrames(1);
  return true;
}

bool Driver::Type(const std::string& target, const std::string& text, std::string* error) {
  GameObject* g = FindTarget(target);
  ui::InputField* field = g ? g->GetComponent<ui::InputField>() : nullptr;
  if (!field) {
    if (error) *error = g ? "no input field at " + target : "no object at path " + target;
    return false;
  }
  // A field that already has focus is not tapped again, so several calls can add to one open edit.
  if (!field->isFocused() && !Tap(target, error)) return false;
  // The tap can succeed as a click and still not focus the field, so focus is checked again before
  // any text is fed.
  if (!field->isFocused()) {
    if (error) *error = "the input field at " + target + " takes no input";
    return false;
  }
  Input::FeedText(text);
  StepFrames(1);
  return true;
}

namespace {
// type TARGET TEXT: the words after the target, joined by single spaces.
[[maybe_unused]] const bool kTypeCommandAdded = [] {
  // Runs during static initialisation, before main. At least two words are needed, and -1 sets no
  // upper limit.
  Script::AddCommand(
      "type", 2, -1,
      [](const std::vector<std::string>& args, Driver& d) {
        std::string text;
        // Runs of spaces in the script line shrink to one here, and quotes are typed as they
        // stand.
        for (size_t i = 1; i < args.size(); ++i) text += (i > 1 ? " " : "") + args[i];
        std::string error;
        // An empty string tells Script::Run that the command succeeded.
        return d.Type(args[0], text, &error) ? std::string() : error;
      },
      "type TARGET TEXT     taps the input field TARGET and types TEXT into it (\"key return\" ends the edit)");
  return true;
}();

// expect-interactable PATH / expect-not-interactable PATH: whether the control at PATH (a
// button, toggle, ...) takes input now, its groups included.
std::string ExpectInteractable(const std::vector<std::string>& args, Driver& d, bool want) {
  GameObject* g = d.FindTarget(args[0]);
  if (!g) return "no object at path " + args[0];
  auto* control = g->GetComponent<ui::Selectable>();
  if (!control) return "object is no control";
  // The message gives the state found, which is the opposite of the one wanted.
  if (control->IsInteractable() != want) return want ? "control is not interactable" : "control is interactable";
  return {};
}
[[maybe_unused]] const bool kInteractableCommandsAdded = [] {
  Script::AddCommand(
      "expect-interactable", 1, 1,
      [](const std::vector<std::string>& args, Driver& d) { return ExpectInteractable(args, d, true); },
      "expect-interactable PATH      the control at PATH takes input");
  Script::AddCommand(
      "expect-not-interactable", 1, 1,
      [](const std::vector<std::string>& args, Driver& d) { return ExpectInteractable(args, d, false); },
      "expect-not-interactable PATH  the control at PATH takes no input");
  return true;
}();
}  // namespace

void Driver::Key(const std::string& name) {
  // The qualifier is needed because inside Driver the plain name Key means this method.
  engine::Key k = KeyFromName(name);
  Input::FeedKeyDown(k);
  StepFrames(1);
  Input::FeedKeyUp(k);
  StepFrames(1);
}

std::optional<std::string> Driver::TextOf(const GameObject* obj) const {
  if (!obj) return std::nullopt;
  // A reader that is set replaces the default completely: when it returns nothing, the text
  // component is not tried.
  if (textReader) return textReader(obj);
  if (auto* t = obj->GetComponent<ui::Text>()) return t->text;
  return std::nullopt;
}

std::string Driver::DumpUi() const {
  std::ostringstream out;
  Scene* active = Engine::Get().activeScene();
  out << "scene " << (active ? active->name() : std::string("(none)")) << "\n";
  std::function<void(const GameObject*, int)> walk = [&](const GameObject* g, int depth) {
    // The sign is the object's own flag, so a "+" line may stand under a "-" parent and still be
    // hidden. Each level indents by two spaces.
    out << std::string(static_cast<size_t>(depth) * 2, ' ') << (g->activeSelf() ? "+ " : "- ") << g->name();
    if (auto t = TextOf(g)) out << " \"" << *t << "\"";
    out << "\n";
    for (size_t i = 0; i < g->childCount(); ++i) walk(g->GetChild(i), depth + 1);
  };
  for (Scene* s : AllScenes())
    for (GameObject* root : s->rootObjects()) walk(root, 0);
  return out.str();
}

bool Driver::Screenshot(const std::string& path) const {
  RenderSystem* rs = RenderSystem::Get();
  // Without a render system there is nothing to capture, and the caller gets false.
  if (!rs) return false;
  return rs->Screenshot(path);
}

}  // namespace engine
