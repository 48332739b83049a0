// SpawnPool: named pools of view objects made from templates. The board uses the pool "Pipes"
// (cell views, signs, the guide hand), the editor's line manager the pool "UI" (its lines).
//
// Contract:
// - Get(name) gives the one pool of that name (made on first use). Main thread only.
// - Spawn(templatePath, parent): an idle object of that template when one is still alive,
//   else a new instance; either way it comes back active under `parent` and belongs to the
//   pool. Null when the template cannot be made.
// - Despawn(go): an object of this pool leaves its parent at once, is hidden and is kept under
//   the pool's hidden holder for the next Spawn of its template (its components keep their
//   state: callers reset what they set). Any other object is destroyed at once.
// - The pool holds weak references: objects destroyed with their scene simply drop out, and
//   a holder lost with its scene is made again on the next despawn.
// - IsIdle(go): the object waits in some pool (so registries can skip it).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace Plumber {

class SpawnPool {
 public:
  static SpawnPool& Get(const std::string& name);
  static bool IsIdle(const engine::GameObject* go);

  engine::GameObject* Spawn(const std::string& templatePath, engine::GameObject* parent);
  void Despawn(engine::GameObject* go);
  // Idle objects of a template that are still alive.
  size_t IdleCount(const std::string& templatePath);
  const std::string& name() const { return name_; }

 private:
  explicit SpawnPool(std::string name) : name_(std::move(name)) {}
  void Prune();

  std::string name_;
  engine::Ref<engine::GameObject> holder_;
  std::vector<std::pair<engine::Ref<engine::GameObject>, std::string>> owned_;  // object -> template
  std::map<std::string, std::vector<engine::Ref<engine::GameObject>>> idle_;
};

}  // namespace Plumber
