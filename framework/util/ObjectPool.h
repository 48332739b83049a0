// ObjectPool<T>: reusable objects on a stack. Get() pops the most recently pushed object,
// or makes a new one with the factory; Push(obj) applies the reset method (when given) and
// pushes it.
// ObjectCache: one pool of std::shared_ptr<T> per type. GetObjectPool<T>() creates a pool
// whose factory default-constructs a T when none is registered; Push<T> needs an existing
// pool (std::logic_error otherwise); RegisterCustomObjectPool<T> registers a pool once
// (std::logic_error on a second registration); Reset() forgets every pool.
// Not thread-safe.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <stack>
#include <stdexcept>
#include <typeindex>

template <class T>
class ObjectPool {
 public:
  ObjectPool(std::function<T()> factoryMethod, std::function<void(T&)> resetMethod = nullptr)
      : _factoryMethod(std::move(factoryMethod)), _resetMethod(std::move(resetMethod)) {}

  T Get() {
    if (_pool.empty()) return _factoryMethod();
    T obj = std::move(_pool.top());
    _pool.pop();
    return obj;
  }
  void Push(T obj) {
    if (_resetMethod) _resetMethod(obj);
    _pool.push(std::move(obj));
  }
  size_t Count() const { return _pool.size(); }

 private:
  std::function<T()> _factoryMethod;
  std::function<void(T&)> _resetMethod;
  std::stack<T> _pool;
};

class ObjectCache {
 public:
  template <class T>
  using Pool = ObjectPool<std::shared_ptr<T>>;

  template <class T>
  Pool<T>& GetObjectPool() {
    auto it = _objectPools.find(std::type_index(typeid(T)));
    if (it == _objectPools.end()) {
      auto pool = std::make_shared<Pool<T>>([] { return std::make_shared<T>(); });
      it = _objectPools.emplace(std::type_index(typeid(T)), pool).first;
    }
    return *std::static_pointer_cast<Pool<T>>(it->second);
  }
  template <class T>
  std::shared_ptr<T> Get() {
    return GetObjectPool<T>().Get();
  }
  template <class T>
  void Push(std::shared_ptr<T> obj) {
    auto it = _objectPools.find(std::type_index(typeid(T)));
    if (it == _objectPools.end()) throw std::logic_error("ObjectCache: no pool registered for this type");
    std::static_pointer_cast<Pool<T>>(it->second)->Push(std::move(obj));
  }
  template <class T>
  void RegisterCustomObjectPool(std::shared_ptr<Pool<T>> pool) {
    if (!_objectPools.emplace(std::type_index(typeid(T)), std::move(pool)).second)
      throw std::logic_error("ObjectCache: a pool for this type is already registered");
  }
  void Reset() { _objectPools.clear(); }

 private:
  std::map<std::type_index, std::shared_ptr<void>> _objectPools;
};
