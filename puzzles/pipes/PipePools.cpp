/*
 * Keeps named pools of scene objects so that boards can reuse them instead of instantiating
 * templates again. Spawn takes an idle object or makes one and remembers its template; Despawn
 * uses that record to park the object under an inactive holder.
 */
#include "puzzles/pipes/PipePools.h"

#include <algorithm>
#include <memory>

#include "engine/scene/Template.h"

namespace Plumber {

namespace {
std::map<std::string, std::unique_ptr<SpawnPool>>& Pools() {
  static std::map<std::string, std::unique_ptr<SpawnPool>> pools;
  return pools;
}
}  // namespace

SpawnPool& SpawnPool::Get(const std::string& name) {
  auto& slot = Pools()[name];
  if (!slot) slot.reset(new SpawnPool(name));
  return *slot;
}

bool SpawnPool::IsIdle(const engine::GameObject* go) {
  if (!go) return false;
  for (const auto& [name, pool] : Pools())
    if (pool->holder_ && go->parent() == pool->holder_.get()) return true;
  return false;
}

void SpawnPool::Prune() {
  // Objects destroyed elsewhere leave empty references; without this step Spawn could hand one
  // out.
  owned_.erase(std::remove_if(owned_.begin(), owned_.end(), [](const auto& e) { return !e.first; }), owned_.end());
  for (auto& [path, list] : idle_)
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& r) { return !r; }), list.end());
}

engine::GameObject* SpawnPool::Spawn(const std::string& templatePath, engine::GameObject* parent) {
  Prune();
  auto& idle = idle_[templatePath];
  if (!idle.empty()) {
    engine::GameObject* go = idle.back().get();
    idle.pop_back();
    go->SetParent(parent, false);
    // A reused object keeps whatever state its last user left, so callers reset it.
    go->SetActive(true);
    return go;
  }
  engine::GameObject* go = engine::Template::Instantiate(templatePath, parent);
  if (go) owned_.emplace_back(go, templatePath);
  return go;
}

void SpawnPool::Despawn(engine::GameObject* go) {
  if (!go) return;
  Prune();
  auto it = std::find_if(owned_.begin(), owned_.end(), [go](const auto& e) { return e.first == go; });
  if (it == owned_.end()) {
    // This pool did not create the object, so it has no idle list for it.
    engine::GameObject::DestroyImmediate(go);
    return;
  }
  // A second despawn must not list the object twice, or two callers would receive it.
  if (IsIdle(go)) return;
  if (!holder_) {
    holder_ = engine::GameObject::Create("Pool_" + name_);
    holder_->SetActive(false);
  }
  go->SetActive(false);
  go->SetParent(holder_.get(), false);
  idle_[it->second].emplace_back(go);
}

size_t SpawnPool::IdleCount(const std::string& templatePath) {
  Prune();
  return idle_[templatePath].size();
}

}  // namespace Plumber
