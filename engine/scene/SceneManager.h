// Scene manager: named scenes loaded in single mode, synchronously or over frames.
//
// A scene name is built by its registered builder (RegisterBuilder; it runs with the new
// scene active, so objects created without a parent land in it), else from the scene file
// "<assetRoot>/scenes/<name>.json": {"roots": [template node, ...]} (nodes as in
// Template.h; each root is its own template level for references; every root is complete
// before any of them is activated).
//
// Loading a scene (single mode), in this order:
//   1. every loaded scene except the persistent one is unloaded: its objects destroyed at
//      once with OnDisable/OnDestroy; sceneUnloaded(name) after each
//   2. the new scene is created, made the engine's active scene and built
//   3. sceneLoaded(scene), then activeSceneChanged(previous, scene); previous is null when
//      the previously active scene was unloaded in step 1.
// Objects moved to the persistent scene (GameObject::DontDestroyOnLoad) survive.
// An unknown name (no builder, no scene file) or a scene file that does not load is a
// Log::Error and changes nothing. LoadScene called while a load is being carried out (from
// a builder or a handler of these notifications) is refused with a Log::Error;
// LoadSceneAsync may be called there (it is queued).
//
// LoadSceneAsync: the operation advances in the frames after the request (BeginFrame):
// progress 0.45 in the first, 0.9 (ready; scene files and their nested templates read) in
// the second. While allowSceneActivation is false it stays at 0.9. The activation (steps
// 1-3) happens at the start of the first frame after the one in which the operation was
// ready and allowSceneActivation was true; then progress is 1, isDone is true, and the
// completion callbacks run. Operations activate in request order. An unknown name fails
// the operation at once (failed(), error()) and unloads nothing.
//
// activeSceneChanged also reports Engine::SetActiveScene calls made elsewhere: the manager
// takes over Engine::onActiveSceneChanged (calling any function set there before it).
// All of this state (builders, handlers, pending operations) is reset when the Engine is
// destroyed; pending operations then fail. Main-thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/scene/Notifier.h"
#include "engine/time/AsyncOperation.h"

namespace engine {

class SceneLoadOperation : public AsyncOperation {
 public:
  const std::string& sceneName() const { return name_; }
  // When false, the operation holds at progress 0.9 once ready.
  bool allowSceneActivation = true;
  // The loaded scene once done, while it stays loaded (null before, on failure, or after
  // it was unloaded).
  Scene* scene() const;

 private:
  friend class SceneManager;
  friend struct SceneManagerAccess;
  std::string name_;
  int64_t requestFrame_ = 0;
  int64_t readyFrame_ = -1;
  int stage_ = 0;  // frames of loading done; 2 is ready
  int handle_ = 0;
};

class SceneManager {
 public:
  using Builder = std::function<void(Scene&)>;

  // Registers (or replaces) the builder of a scene name.
  static void RegisterBuilder(const std::string& name, Builder builder);
  static void UnregisterBuilder(const std::string& name);
  // True when the name has a builder or a scene file.
  static bool HasScene(const std::string& name);

  // Loads a scene at once (see the header comment). Returns it, or null when refused.
  static Scene* LoadScene(const std::string& name);
  static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& name);
  // True while a load is being carried out (builders and notifications run inside it).
  static bool isLoading();

  static Scene* GetActiveScene();
  // Name of the active scene ("" without an engine or active scene).
  static std::string activeSceneName();

  // Notifications.
  static Notifier<Scene*>& sceneLoaded();
  static Notifier<Scene*, Scene*>& activeSceneChanged();
  static Notifier<const std::string&>& sceneUnloaded();
};

}  // namespace engine
