// Base of everything that lives in the scene graph (objects and components), and the
// handle type that refers to it safely.
//
// Contract: a Ref<T> never dangles. It reads as empty (null, false) once the referred
// object has been destroyed, whether by the end-of-frame destruction pass or at once.
// Refs are cheap to copy (one shared pointer) and may outlive the engine.
#pragma once

#include <memory>
#include <string>

namespace engine {

class Object;

namespace detail {
struct Anchor {
  Object* self = nullptr;
};
}  // namespace detail

class Object {
 public:
  Object() : anchor_(std::make_shared<detail::Anchor>(detail::Anchor{this})) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { anchor_->self = nullptr; }

  // True once destruction was carried out (the object is unusable but its memory may
  // still be held until the end of the frame).
  bool IsDestroyed() const { return destroyed_; }
  // True while a destruction is requested but not yet carried out.
  bool IsDestroyPending() const { return destroyPending_; }

  const std::shared_ptr<detail::Anchor>& anchor() const { return anchor_; }

 protected:
  void MarkDestroyed() {
    destroyed_ = true;
    anchor_->self = nullptr;
  }
  bool destroyPending_ = false;

 private:
  friend class Engine;
  friend class GameObject;
  std::shared_ptr<detail::Anchor> anchor_;
  bool destroyed_ = false;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : anchor_(p ? p->anchor() : nullptr) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : Ref(o.get()) {}

  T* get() const {
    if (!anchor_ || !anchor_->self) return nullptr;
    return static_cast<T*>(anchor_->self);
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  void reset() { anchor_.reset(); }

 private:
  std::shared_ptr<detail::Anchor> anchor_;
};

}  // namespace engine
