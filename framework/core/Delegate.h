// Callables with identity, so handlers can be added at most once and removed again.
//
// A Delegate is either bound to an object and a member function (identity = object and
// member), or made from a callable with an explicit key (identity = key). Two delegates are
// equal when their identities are equal; a delegate made from a plain callable without a
// key has no identity and equals nothing but itself.
// MulticastDelegate keeps delegates in call order; Remove takes out the last occurrence;
// Invoke walks a snapshot: a handler added during a call runs from the next call on, and a
// handler removed during a call (its owner destroyed by an earlier handler, say) is not called
// any more in that call.
#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace Orvo {

template <class Sig>
class Delegate;

template <class R, class... A>
class Delegate<R(A...)> {
 public:
  Delegate() = default;
  Delegate(std::nullptr_t) {}

  template <class T>
  static Delegate Bind(T* obj, R (T::*method)(A...)) {
    Delegate d;
    d.fn_ = [obj, method](A... a) -> R { return (obj->*method)(std::forward<A>(a)...); };
    d.target_ = obj;
    static_assert(sizeof(method) <= sizeof(d.method_));
    std::memcpy(d.method_, &method, sizeof(method));
    d.methodSize_ = sizeof(method);
    return d;
  }
  // A callable identified by `key` (e.g. the owner object) and a tag distinguishing
  // several callables of one owner.
  template <class F>
  static Delegate Keyed(const void* key, int tag, F&& f) {
    Delegate d;
    d.fn_ = std::forward<F>(f);
    d.target_ = key;
    std::memcpy(d.method_, &tag, sizeof(tag));
    d.methodSize_ = sizeof(tag);
    return d;
  }
  // A callable without identity (can be invoked, never found by Remove except by itself).
  template <class F, class = std::enable_if_t<std::is_invocable_r_v<R, F, A...> && !std::is_same_v<std::decay_t<F>, Delegate>>>
  Delegate(F&& f) : fn_(std::forward<F>(f)), unique_(std::make_shared<char>(0)) {}

  explicit operator bool() const { return static_cast<bool>(fn_); }
  R operator()(A... a) const { return fn_(std::forward<A>(a)...); }

  bool operator==(const Delegate& o) const {
    if (unique_ || o.unique_) return unique_ == o.unique_;
    return target_ == o.target_ && methodSize_ == o.methodSize_ && std::memcmp(method_, o.method_, methodSize_) == 0;
  }

 private:
  std::function<R(A...)> fn_;
  const void* target_ = nullptr;
  alignas(8) unsigned char method_[32] = {};
  size_t methodSize_ = 0;
  std::shared_ptr<char> unique_;
};

template <class Sig>
class MulticastDelegate;

template <class... A>
class MulticastDelegate<void(A...)> {
 public:
  using D = Delegate<void(A...)>;
  void Add(const D& d) {
    if (d) list_.push_back(d);
  }
  // Removes the last occurrence; false when absent.
  bool Remove(const D& d) {
    for (size_t i = list_.size(); i-- > 0;)
      if (list_[i] == d) {
        list_.erase(list_.begin() + static_cast<long>(i));
        return true;
      }
    return false;
  }
  bool Contains(const D& d) const {
    for (auto& x : list_)
      if (x == d) return true;
    return false;
  }
  void Clear() { list_.clear(); }
  bool empty() const { return list_.empty(); }
  size_t size() const { return list_.size(); }
  void Invoke(A... a) const {
    auto snapshot = list_;
    for (auto& d : snapshot)
      if (Contains(d)) d(a...);
  }
  void operator()(A... a) const { Invoke(a...); }
  MulticastDelegate& operator+=(const D& d) {
    Add(d);
    return *this;
  }
  MulticastDelegate& operator-=(const D& d) {
    Remove(d);
    return *this;
  }

 private:
  std::vector<D> list_;
};

}  // namespace Orvo
