/*
 * Replaces the loaded scenes by a new one, built by a registered function or from a JSON scene
 * file. LoadScene goes straight to LoadNow, which checks the source, and on to Activate, which
 * unloads, creates, builds and notifies. LoadSceneAsync only queues an operation; the Tick frame
 * hook moves it through two preparing stages and then calls the same LoadNow. Builders, notifiers,
 * the queue and the flags share one State, and its loading flag keeps two loads from overlapping.
 */
#include "engine/scene/SceneManager.h"

#include <algorithm>
#include <exception>
#include <map>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/EngineBinding.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Template.h"

namespace engine {

struct SceneManagerAccess {
  static void Progress(SceneLoadOperation& op, float p) { op.SetProgress(p); }
  static void Complete(SceneLoadOperation& op) { op.Complete(); }
  static void Fail(SceneLoadOperation& op, std::string e) { op.Fail(std::move(e)); }
  // Advances the asynchronous loads; a frame hook.
  static void Tick();
};

namespace {

using Op = std::shared_ptr<SceneLoadOperation>;

struct State {
  std::map<std::string, SceneManager::Builder> builders;
  Notifier<Scene*> loaded;
  Notifier<Scene*, Scene*> activeChanged;
  Notifier<const std::string&> unloaded;
  std::vector<Op> queue;  // asynchronous loads in request order
  // Set and cleared only through LoadingFlag, apart from the reset; LoadNow refuses to start while
  // it is true.
  bool loading = false;
  // True just while Activate switches the active scene, so that the engine's callback stays quiet
  // and the change is reported after the scene is built.
  bool suppressActiveChanged = false;
  std::function<void(Scene*, Scene*)> chained;  // what Engine::onActiveSceneChanged held before
};

State& St() {
  static State s;
  return s;
}

// Both the engine callback and Activate report through here, so the function that was set on the
// engine earlier is called first in either case.
void EmitActiveChanged(Scene* previous, Scene* current) {
  auto& s = St();
  if (s.chained) s.chained(previous, current);
  s.activeChanged.Invoke(previous, current);
}

void ResetState() {
  auto& s = St();
  // The queue is taken out and the state emptied before any operation is failed, so whatever a
  // failure sets off finds no old builders, handlers or queue entries.
  auto queue = std::move(s.queue);
  s.queue.clear();
  s.builders.clear();
  s.loaded.Clear();
  s.activeChanged.Clear();
  s.unloaded.Clear();
  s.loading = false;
  s.suppressActiveChanged = false;
  s.chained = nullptr;
  for (auto& op : queue)
    if (!op->isDone()) SceneManagerAccess::Fail(*op, "the engine shut down");
}

detail::EngineBinding& Binding() {
  static detail::EngineBinding b(
      [](Engine& e) {
        auto& s = St();
        // Keeps the function already set on the engine, because the next statement replaces it;
        // EmitActiveChanged goes on calling it.
        s.chained = std::move(e.onActiveSceneChanged);
        e.onActiveSceneChanged = [](Scene* previous, Scene* current) {
          if (!St().suppressActiveChanged) EmitActiveChanged(previous, current);
        };
        e.AddHook(FramePhase::BeginFrame, [] { SceneManagerAccess::Tick(); }, -500);
      },
      [] { ResetState(); });
  return b;
}

std::string ScenePath(const std::string& name) { return "scenes/" + name; }

bool FileExists(const std::string& name) {
  std::string path = ScenePath(name);
  // Validity is tested first because Exists logs an error for an invalid path, while this is a
  // quiet probe. A name like "../x" becomes "scenes/../x" and simply counts as not found.
  return Resources::IsValidPath(path) && Resources::Exists(path);
}

// The parsed scene file, or null (logged) when it is missing, malformed or has no roots.
std::shared_ptr<const Json> LoadSceneFile(const std::string& name) {
  std::string path = ScenePath(name);
  auto j = Resources::LoadJsonShared(path);
  if (!j) {
    Log::Errorf("SceneManager: scene file '{}' could not be loaded", path);
    return nullptr;
  }
  // The order matters: indexing a constant JSON object with a key it lacks is undefined, so
  // contains() has to come before the array test.
  if (!j->is_object() || !j->contains("roots") || !(*j)["roots"].is_array()) {
    Log::Errorf("SceneManager: scene file '{}' has no \"roots\" array", path);
    return nullptr;
  }
  return j;
}

// Reads every template a JSON tree names (and those they name) into the cache.
void PreloadTemplates(const Json& j, std::set<std::string>& seen) {
  if (j.is_object()) {
    if (auto t = j.find("template"); t != j.end() && t->is_string()) {
      std::string path = t->get<std::string>();
      // The insert succeeds once per path, so a shared template is read once, and templates that
      // name each other in a circle end the recursion instead of repeating it.
      if (seen.insert(path).second)
        if (auto nested = Template::Load(path)) PreloadTemplates(*nested, seen);
    }
    for (const auto& [k, v] : j.items()) PreloadTemplates(v, seen);
  } else if (j.is_array()) {
    for (const auto& v : j) PreloadTemplates(v, seen);
  }
}

// Clears the flag on every way out of Activate, exceptions included. It sets false rather than an
// earlier value, so it must not be nested; LoadNow ensures that by refusing a load while the flag
// is set.
struct LoadingFlag {
  LoadingFlag() { St().loading = true; }
  ~LoadingFlag() { St().loading = false; }
};

// Steps 1-3 of a single-mode load; the source was checked by the caller.
Scene* Activate(Engine& e, const std::string& name, const SceneManager::Builder* builder,
                const std::shared_ptr<const Json>& file) {
  auto& s = St();
  Scene* previous = e.activeScene();
  // Decided before the unloading, since previous may point to a destroyed scene afterwards. It is
  // passed on later only if it is the persistent scene.
  bool previousStays = previous == e.persistentScene();
  Scene* fresh = nullptr;
  // Held over the notifications too: a nested load from a handler would unload the scene
  // that is being reported.
  LoadingFlag flag;
  {
    for (Scene* old : e.loadedScenes()) {
      // Copied because the scene, and its name with it, is gone by the time the handlers are told.
      std::string oldName = old->name();
      e.UnloadScene(old);
      s.unloaded.Invoke(oldName);
    }
    fresh = e.CreateScene(name);
    s.suppressActiveChanged = true;
    e.SetActiveScene(fresh);
    s.suppressActiveChanged = false;
    // The builder may unload this scene and leave the pointer dangling, so the scene is found
    // again by its handle after the build.
    int handle = fresh->handle();
    try {
      if (builder)
        (*builder)(*fresh);
      else
        Template::InstantiateRoots((*file)["roots"], fresh, ScenePath(name));
    } catch (const std::exception& ex) {
      // The load goes on after an exception: the partly built scene stays active and is reported
      // as loaded. The old scenes are already gone, so there is nothing to return to.
      Log::Exception(fmt::format("SceneManager: building scene '{}' threw: {}", name, ex.what()));
    }
    // A builder may have unloaded the scene it was building; report only what exists.
    fresh = nullptr;
    for (Scene* sc : e.loadedScenes())
      if (sc->handle() == handle) fresh = sc;
  }
  if (!fresh) return nullptr;
  s.loaded.Invoke(fresh);
  EmitActiveChanged(previousStays ? previous : nullptr, fresh);
  return fresh;
}

// Checks the source of a scene and carries out the load; null when refused (logged).
Scene* LoadNow(Engine& e, const std::string& name, std::string* error) {
  // Everything that can be refused is checked before Activate, which starts by unloading. A bad
  // name or scene file therefore leaves the current scenes in place. A registered builder takes
  // precedence over a file of the same name.
  auto& s = St();
  auto fail = [&](std::string why) -> Scene* {
    Log::Error("SceneManager: " + why);
    // Moves the text away, so the log call has to come first.
    if (error) *error = std::move(why);
    return nullptr;
  };
  if (s.loading) return fail(fmt::format("cannot load scene '{}' while another scene load is being carried out", name));
  auto b = s.builders.find(name);
  if (b != s.builders.end()) {
    SceneManager::Builder builder = b->second;  // a copy: the builder may re-register itself
    Scene* sc = Activate(e, name, &builder, nullptr);
    if (!sc && error) *error = fmt::format("scene '{}' was unloaded while it was built", name);
    return sc;
  }
  if (!FileExists(name)) return fail(fmt::format("unknown scene '{}'", name));
  auto file = LoadSceneFile(name);
  if (!file) {
    // Only fills in the error text, as LoadSceneFile has already logged the cause.
    if (error) *error = fmt::format("scene file '{}' could not be loaded", ScenePath(name));
    return nullptr;
  }
  Scene* sc = Activate(e, name, nullptr, file);
  if (!sc && error) *error = fmt::format("scene '{}' was unloaded while it was built", name);
  return sc;
}

void RemoveFromQueue(const Op& op) {
  auto& q = St().queue;
  q.erase(std::remove(q.begin(), q.end(), op), q.end());
}

}  // namespace

// Each call moves an operation on by at most one stage, and activates at most one. A request made
// in frame 10 reaches stage 1 in frame 11 and stage 2 in 12, and is activated in 13 at the
// earliest.
void SceneManagerAccess::Tick() {
  auto& s = St();
  if (s.queue.empty()) return;
  Engine* e = Binding().Get();
  if (!e) return;
  int64_t frame = Time::frameCount();
  // Iterates over a copy, because a failing operation is removed from the queue inside the loop;
  // the shared pointers also keep it alive until then.
  auto snapshot = s.queue;
  for (auto& op : snapshot) {
    if (op->isDone() || frame <= op->requestFrame_ || op->stage_ >= 2) continue;
    op->stage_++;
    // Looked up anew at each stage, since a builder may be registered or removed between frames.
    bool fromFile = !s.builders.count(op->name_);
    if (op->stage_ == 1) {
      if (fromFile && !LoadSceneFile(op->name_)) {
        RemoveFromQueue(op);
        SceneManagerAccess::Fail(*op, fmt::format("scene file '{}' could not be loaded", ScenePath(op->name_)));
        continue;
      }
      SceneManagerAccess::Progress(*op, 0.45f);
    } else {
      if (fromFile)
        if (auto file = LoadSceneFile(op->name_)) {
          std::set<std::string> seen;
          PreloadTemplates(*file, seen);
        }
      SceneManagerAccess::Progress(*op, 0.9f);
      op->readyFrame_ = frame;
    }
  }
  // Only the oldest pending operation may activate.
  if (s.queue.empty()) return;
  Op head = s.queue.front();
  // An operation at the head that is not ready, or is held by allowSceneActivation, also holds
  // back those behind it, which keeps activation in request order.
  if (head->stage_ < 2 || head->readyFrame_ >= frame || !head->allowSceneActivation) return;
  RemoveFromQueue(head);
  std::string error;
  Scene* sc = LoadNow(*e, head->name_, &error);
  if (!sc) {
    SceneManagerAccess::Fail(*head, error.empty() ? "failed" : error);
    return;
  }
  // Set before completion, so that callbacks can already get the scene from scene().
  head->handle_ = sc->handle();
  SceneManagerAccess::Complete(*head);
}

Scene* SceneLoadOperation::scene() const {
  Engine* e = Engine::Current();
  if (!e || !handle_) return nullptr;
  // Searches by handle instead of keeping a pointer, so a scene unloaded since then gives null
  // rather than a dangling pointer. A handle of 0 means that nothing was loaded.
  for (Scene* s : e->loadedScenes())
    if (s->handle() == handle_) return s;
  return nullptr;
}

void SceneManager::RegisterBuilder(const std::string& name, Builder builder) {
  Binding().Get();
  // An empty function would throw when called during a load, so it is taken as a request to remove
  // the builder.
  if (!builder) {
    UnregisterBuilder(name);
    return;
  }
  St().builders[name] = std::move(builder);
}

void SceneManager::UnregisterBuilder(const std::string& name) {
  Binding().Get();
  St().builders.erase(name);
}

bool SceneManager::HasScene(const std::string& name) {
  Binding().Get();
  return St().builders.count(name) || FileExists(name);
}

Scene* SceneManager::LoadScene(const std::string& name) {
  Engine* e = Binding().Get();
  if (!e) {
    Log::Errorf("SceneManager: cannot load scene '{}' without a running engine", name);
    return nullptr;
  }
  return LoadNow(*e, name, nullptr);
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(const std::string& name) {
  auto op = std::make_shared<SceneLoadOperation>();
  op->name_ = name;
  Engine* e = Binding().Get();
  if (!e) {
    Log::Errorf("SceneManager: cannot load scene '{}' without a running engine", name);
    op->Fail("no running engine");
    return op;
  }
  // Only checks that a builder or file exists. The contents of a scene file are first examined in
  // Tick, so a malformed file fails the operation in a later frame and not here.
  if (!HasScene(name)) {
    Log::Errorf("SceneManager: unknown scene '{}'", name);
    op->Fail(fmt::format("unknown scene '{}'", name));
    return op;
  }
  op->requestFrame_ = Time::frameCount();
  // Names are not compared, so asking for the same scene twice queues two operations and loads it
  // twice, one after the other.
  St().queue.push_back(op);
  return op;
}

bool SceneManager::isLoading() { return St().loading; }

Scene* SceneManager::GetActiveScene() {
  Engine* e = Engine::Current();
  return e ? e->activeScene() : nullptr;
}

std::string SceneManager::activeSceneName() {
  Scene* s = GetActiveScene();
  return s ? s->name() : std::string();
}

Notifier<Scene*>& SceneManager::sceneLoaded() {
  Binding().Get();
  return St().loaded;
}

Notifier<Scene*, Scene*>& SceneManager::activeSceneChanged() {
  // Binding comes first, because calls of SetActiveScene made elsewhere reach these handlers only
  // through the callback it installs on the engine.
  Binding().Get();
  return St().activeChanged;
}

Notifier<const std::string&>& SceneManager::sceneUnloaded() {
  Binding().Get();
  return St().unloaded;
}

}  // namespace engine
