// Named objects of the scene graph.
//
// Each object has a name, an active flag, a layer (index 0..31, named in Layers), a tag,
// a transform, a parent and ordered children, and components. The object tree owns its
// children; a scene owns its roots. Destroy() is deferred to the end of the frame
// (DestroyImmediate carries it out at once); see Component.h for the call order.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

class GameObject : public Object {
 public:
  // Creates an active object; under `parent` when given, else as a root of the active scene.
  static GameObject* Create(std::string name, GameObject* parent = nullptr, bool rect = false);
  // Creates an object as a root of the given scene.
  static GameObject* CreateIn(Scene* scene, std::string name, bool rect = false);

  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string t) { tag_ = std::move(t); }
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }
  // Sets the layer on this object and every descendant.
  void SetLayerRecursively(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene* scene() const;

  // Hierarchy.
  GameObject* parent() const { return parent_; }
  size_t childCount() const { return children_.size(); }
  GameObject* GetChild(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
  std::vector<GameObject*> children() const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  // Moves this object under `parent` (null: to the root of its scene). With
  // worldPositionStays the world position, rotation and scale are kept.
  void SetParent(GameObject* parent, bool worldPositionStays = true);
  bool IsChildOf(const GameObject* ancestor) const;
  // Finds a descendant by a path of child names separated by '/', e.g. "contUnlock/txtName".
  // Inactive children are found too. Null when no such child.
  GameObject* Find(std::string_view path) const;
  // First descendant (depth first, this object excluded) with this name.
  GameObject* FindDeep(std::string_view name, bool includeInactive = true) const;
  // Path of names from the root, "Root/Child/Leaf".
  std::string Path() const;
  // Path from `ancestor` (exclusive) to this object; empty when this is the ancestor.
  std::string PathFrom(const GameObject* ancestor) const;

  // Components.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::unique_ptr<T>(new T(std::forward<Args>(args)...));
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  // Adds an already constructed component (used by the registry).
  Component* AddComponentRaw(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  template <class T> T* GetComponent() const {
    for (auto& c : components_)
      if (!c->IsDestroyed())
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T> T* GetOrAddComponent() {
    if (auto* t = GetComponent<T>()) return t;
    return AddComponent<T>();
  }
  template <class T> std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (!c->IsDestroyed())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // Depth first from this object. Inactive objects are skipped unless includeInactive.
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    VisitTree(includeInactive, [&](const GameObject* g) {
      if (!found) found = g->GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    VisitTree(includeInactive, [&](const GameObject* g) {
      for (auto* t : g->GetComponents<T>()) out.push_back(t);
      return true;
    });
    return out;
  }
  template <class T> T* GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->parent_)
      if (auto* t = g->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Visits this object and its descendants depth first; the visitor returns false to stop.
  // Returns false when stopped.
  bool VisitTree(bool includeInactive, const std::function<bool(const GameObject*)>& visit) const;

  // Destruction (see header comment).
  static void Destroy(Object* target, float delaySeconds = 0);
  static void DestroyImmediate(Object* target);

  // Marks a root object to survive scene loads (moves it to the persistent scene).
  static void DontDestroyOnLoad(GameObject* root);

 private:
  friend class Engine;
  friend class Scene;
  friend class Component;
  GameObject(std::string name, bool rect);
  void Attach(std::unique_ptr<Component> c);
  void PropagateActivation(bool wasActive);
  std::unique_ptr<GameObject> DetachFromParent();

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  Transform transform_;
  GameObject* parent_ = nullptr;
  Scene* scene_ = nullptr;  // for roots; children ask their root
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T> T* Component::GetComponent() const { return owner_ ? owner_->GetComponent<T>() : nullptr; }

}  // namespace engine
