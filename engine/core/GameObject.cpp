/*
 * Edits the object tree, in which each node is owned by one unique_ptr, held either in its
 * parent's children_ or in a scene's roots_. Reordering and reparenting take that pointer out of
 * its list and put it in another place, so raw pointers to the object stay valid. Changes that can
 * alter activity read activeInHierarchy() first, make the change, then call PropagateActivation,
 * which compares the two states and runs component callbacks only on a difference. Destruction
 * requests go to the Engine.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

GameObject::GameObject(std::string name, bool rect) : name_(std::move(name)), transform_(this) {
  transform_.SetIsRect(rect);
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, GameObject* parent, bool rect) {
  if (!parent) return CreateIn(Engine::Get().activeScene(), std::move(name), rect);
  // The constructor is private, so std::make_unique could not call it.
  auto obj = std::unique_ptr<GameObject>(new GameObject(std::move(name), rect));
  GameObject* raw = obj.get();
  raw->parent_ = parent;
  // The layer is copied once, at creation; a later SetLayer on the parent does not reach this
  // child.
  raw->layer_ = parent->layer_;
  parent->children_.push_back(std::move(obj));
  return raw;
}

GameObject* GameObject::CreateIn(Scene* scene, std::string name, bool rect) {
  if (!scene) scene = Engine::Get().persistentScene();
  auto obj = std::unique_ptr<GameObject>(new GameObject(std::move(name), rect));
  GameObject* raw = obj.get();
  raw->scene_ = scene;
  scene->roots_.push_back(std::move(obj));
  return raw;
}

Scene* GameObject::scene() const {
  // Only a root's scene_ is kept set, so climb to the root before reading it.
  const GameObject* g = this;
  while (g->parent_) g = g->parent_;
  return g->scene_;
}

void GameObject::SetLayerRecursively(int layer) {
  layer_ = layer;
  for (auto& c : children_) c->SetLayerRecursively(layer);
}

bool GameObject::activeInHierarchy() const {
  for (const GameObject* g = this; g; g = g->parent_)
    if (!g->activeSelf_ || g->IsDestroyed()) return false;
  return true;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  // Must be read before the flag changes. Under an inactive ancestor both states are false, so
  // only the flag changes and no callback runs.
  bool was = activeInHierarchy();
  activeSelf_ = active;
  PropagateActivation(was);
}

// Delivers Awake/OnEnable or OnDisable to the subtree after an activity change. `wasActive`
// is whether this object was active in the hierarchy before the change.
void GameObject::PropagateActivation(bool wasActive) {
  bool now = activeInHierarchy();
  if (now == wasActive || IsDestroyed()) return;
  Engine& eng = Engine::Get();
  if (now) {
    // Pre-order: this object's components, then active children.
    for (size_t i = 0; i < components_.size(); ++i) {
      // Loops by index because a callback may add components and reallocate the vector, which
      // would invalidate iterators.
      Component* c = components_[i].get();
      // Checked again for each component, since an earlier callback may have destroyed this one or
      // switched the object off.
      if (c->IsDestroyed() || !activeInHierarchy()) continue;
      if (!c->awoken_) {
        // Set before the call, so that a nested activation from inside Awake cannot run Awake
        // twice.
        c->awoken_ = true;
        c->Awake();
      }
      if (c->enabled_ && activeInHierarchy()) eng.CallEnable(c);
    }
    for (size_t i = 0; i < children_.size(); ++i) {
      GameObject* ch = children_[i].get();
      // The child counted as inactive while this object was, hence false. A child with its own
      // flag off stays inactive, and its subtree is skipped.
      if (ch->activeSelf_ && activeInHierarchy()) ch->PropagateActivation(false);
    }
  } else {
    for (size_t i = 0; i < components_.size(); ++i) eng.CallDisable(components_[i].get());
    for (size_t i = 0; i < children_.size(); ++i) {
      GameObject* ch = children_[i].get();
      // A child with its own flag set was active until now, hence true.
      if (ch->activeSelf_) ch->PropagateActivation(true);
    }
  }
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  Engine& eng = Engine::Get();
  Component* raw = c.get();
  // Owner, serial number and registration are in place before Awake runs, so Awake can already use
  // them. On an inactive object Awake waits until PropagateActivation first finds it active.
  raw->owner_ = this;
  raw->serial_ = eng.nextSerial_++;
  components_.push_back(std::move(c));
  eng.RegisterComponent(raw);
  if (activeInHierarchy()) {
    raw->awoken_ = true;
    raw->Awake();
    // Awake itself may have disabled or destroyed the component or deactivated the object, so all
    // three are tested afterwards.
    if (raw->enabled_ && activeInHierarchy() && !raw->IsDestroyed()) eng.CallEnable(raw);
  }
}

std::vector<GameObject*> GameObject::children() const {
  std::vector<GameObject*> out;
  out.reserve(children_.size());
  for (auto& c : children_) out.push_back(c.get());
  return out;
}

namespace {
template <class Vec>
int IndexOf(const Vec& v, const GameObject* g) {
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i].get() == g) return static_cast<int>(i);
  return -1;
}
}  // namespace

int GameObject::GetSiblingIndex() const {
  if (parent_) return IndexOf(parent_->children_, this);
  if (scene_) return IndexOf(scene_->roots_, this);
  return 0;
}

void GameObject::SetSiblingIndex(int index) {
  auto& list = parent_ ? parent_->children_ : scene_->roots_;
  int from = IndexOf(list, this);
  if (from < 0) return;
  // Out-of-range values go to the nearest end: in a list of 4, index 9 becomes 3.
  int to = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  if (from == to) return;
  // Moving the pointer out first leaves a null slot, so the erase does not delete the object.
  auto self = std::move(list[from]);
  list.erase(list.begin() + from);
  // The target is the final index, counted after the removal. Moving A to 2 in A B C D gives B C
  // D, then B C A D.
  list.insert(list.begin() + to, std::move(self));
}

// The large index relies on the clamp in SetSiblingIndex to become the last position.
void GameObject::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void GameObject::SetAsFirstSibling() { SetSiblingIndex(0); }

// Hands ownership to the caller: dropping the result deletes the object. parent_ and scene_ keep
// their old values, so the caller must update them.
std::unique_ptr<GameObject> GameObject::DetachFromParent() {
  auto& list = parent_ ? parent_->children_ : scene_->roots_;
  int at = IndexOf(list, this);
  if (at < 0) return nullptr;
  auto self = std::move(list[at]);
  list.erase(list.begin() + at);
  return self;
}

bool GameObject::IsChildOf(const GameObject* ancestor) const {
  for (const GameObject* g = parent_; g; g = g->parent_)
    if (g == ancestor) return true;
  return false;
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
  // Hanging an object below itself would cut the subtree off in an ownership cycle. Setting the
  // same parent again does nothing and logs nothing.
  if (parent == parent_ || parent == this || (parent && parent->IsChildOf(this))) {
    if (parent == this || (parent && parent->IsChildOf(this)))
      Log::Error("SetParent: an object cannot become a child of itself or its descendant");
    return;
  }
  bool was = activeInHierarchy();
  // World values and the scene are derived through the old parent, so they must be read before
  // detaching.
  Vec3 worldPos = transform_.position();
  float worldRot = transform_.rotationZ();
  Vec3 worldScale = transform_.lossyScale();
  Scene* oldScene = scene();
  auto self = DetachFromParent();
  if (!self) return;
  if (parent) {
    parent_ = parent;
    scene_ = nullptr;
    parent->children_.push_back(std::move(self));
  } else {
    parent_ = nullptr;
    scene_ = oldScene;
    oldScene->roots_.push_back(std::move(self));
  }
  if (worldPositionStays) {
    transform_.SetPosition(worldPos);
    float parentRot = parent ? parent->transform_.rotationZ() : 0;
    Vec3 e = transform_.localEulerAngles();
    // Only z is recomputed; local x and y angles stay. World 90 under a parent at 30 gives local
    // 60.
    e.z = worldRot - parentRot;
    transform_.SetLocalEulerAngles(e);
    Vec3 ps = parent ? parent->transform_.lossyScale() : Vec3::One();
    // World scale 6 under a parent scale of 2 gives local 3. A parent scale of 0 has no quotient,
    // so the world value is used as it is.
    auto div = [](float a, float b) { return b == 0 ? a : a / b; };
    transform_.SetLocalScale({div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
  }
  // Moving between active and inactive parents changes activity without touching activeSelf_, so
  // callbacks are delivered here.
  PropagateActivation(was);
}

GameObject* GameObject::Find(std::string_view path) const {
  const GameObject* cur = this;
  while (!path.empty() && cur) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Empty parts are skipped, so "a//b" finds the same object as "a/b".
    if (part.empty()) continue;
    const GameObject* next = nullptr;
    for (auto& c : cur->children_)
      if (!c->IsDestroyed() && c->name_ == part) {
        // The first live child with the name wins and there is no backtracking: if it lacks the
        // next part, a later sibling of the same name is not tried.
        next = c.get();
        break;
      }
    cur = next;
  }
  // An empty path, or one of slashes only, never leaves this object and gives null.
  return const_cast<GameObject*>(cur == this ? nullptr : cur);
}

GameObject* GameObject::FindDeep(std::string_view name, bool includeInactive) const {
  const GameObject* found = nullptr;
  for (auto& c : children_) {
    c->VisitTree(includeInactive, [&](const GameObject* g) {
      if (g->name_ == name) found = g;
      return found == nullptr;
    });
    if (found) break;
  }
  return const_cast<GameObject*>(found);
}

std::string GameObject::Path() const {
  return parent_ ? parent_->Path() + "/" + name_ : name_;
}

std::string GameObject::PathFrom(const GameObject* ancestor) const {
  if (this == ancestor) return {};
  std::string out = name_;
  // If `ancestor` is not above this object, the climb ends at the root and the full path results.
  for (const GameObject* g = parent_; g && g != ancestor; g = g->parent_) out = g->name_ + "/" + out;
  return out;
}

bool GameObject::VisitTree(bool includeInactive, const std::function<bool(const GameObject*)>& visit) const {
  // A skipped subtree returns true so that its siblings are still visited; false comes only from
  // the visitor and ends the whole walk.
  if (IsDestroyed()) return true;
  if (!includeInactive && !activeSelf_) return true;
  if (!visit(this)) return false;
  for (size_t i = 0; i < children_.size(); ++i)
    if (!children_[i]->VisitTree(includeInactive, visit)) return false;
  return true;
}

void GameObject::Destroy(Object* target, float delaySeconds) {
  if (!target) return;
  Engine::Get().RequestDestroy(target, delaySeconds);
}

void GameObject::DestroyImmediate(Object* target) {
  if (!target) return;
  Engine::Get().DestroyNow(target);
}

void GameObject::DontDestroyOnLoad(GameObject* obj) {
  if (!obj) return;
  // The whole tree containing the object moves, because only roots belong to a scene's list.
  GameObject* root = obj;
  while (root->parent_) root = root->parent_;
  Engine& eng = Engine::Get();
  if (root->scene_ == eng.persistentScene()) return;
  auto self = root->DetachFromParent();
  if (!self) return;
  root->scene_ = eng.persistentScene();
  eng.persistentScene()->roots_.push_back(std::move(self));
}

}  // namespace engine
