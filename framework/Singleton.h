// Singleton bases of the game's managers.
//
//   Orvo::Singleton<T>        plain object, created on first Instance() or by Create()
//   SimpleSingleton<T>        plain object, created when first asked for
//   MonoSingleton<T>          component: found among loaded objects or created on a new object
//                             named after T on first Instance(); kept across scene loads;
//                             a later duplicate destroys its own object
//   BaseMonoSingleton<T>      MonoSingleton with Initialize() and onAwake() around the
//                             creation step (both run on duplicates too)
//   MonoBehaviourSingleton<T> component on a new object made by GetSingleton(), never searched
//   ScriptableSingleton<T>    settings object created in memory on first use
// A component singleton's creation step runs in Awake: derived classes override
// Initialize()/onAwake() instead of Awake. While the app quits, MonoSingleton::Instance()
// answers null and creates nothing. All of this is main-thread only.
#pragma once

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "framework/LogUtil.h"

namespace singleton_detail {
// "Orvo::UIManager" -> "UIManager"; also strips template arguments' namespaces poorly-formed
// names never reach here since T are plain classes.
std::string SimpleTypeName(const std::type_info& t);
bool AppQuitting();
}  // namespace singleton_detail

// Marks its own root object to survive scene loads when it is created.
class KeepAcrossScenes : public engine::Component {
 protected:
  void Awake() override { engine::GameObject::DontDestroyOnLoad(gameObject()); }
};

namespace Orvo {

template <class T>
class Singleton {
 public:
  static T* Instance() {
    if (!instance_) Create();
    return instance_.get();
  }
  static void Create() {
    if (!instance_) instance_.reset(new T());
  }
  // Forgets the instance; the old object stays alive (it is kept, not deleted).
  static void Destroy() {
    if (instance_) Retired().push_back(std::move(instance_));
  }
  static bool HasInstance() { return static_cast<bool>(instance_); }

 protected:
  Singleton() = default;

 private:
  static std::vector<std::unique_ptr<T>>& Retired() {
    static std::vector<std::unique_ptr<T>> r;
    return r;
  }
  static inline std::unique_ptr<T> instance_;
};

}  // namespace Orvo

template <class T>
class SimpleSingleton {
 public:
  static T* GetSingleton() {
    static T instance;
    return &instance;
  }
};

template <class T>
class MonoSingleton : public engine::Component {
 public:
  static T* Instance() {
    if (T* t = instance_.get()) return t;
    if (isQuit()) return nullptr;
    if (engine::Engine::Current() == nullptr) return nullptr;
    if (T* found = engine::Engine::Get().template FindObjectOfType<T>()) {
      instance_ = engine::Ref<T>(found);
      return found;
    }
    auto* obj = engine::GameObject::Create(singleton_detail::SimpleTypeName(typeid(T)));
    obj->template AddComponent<T>();  // its creation step sets instance_
    if (!instance_) instance_ = engine::Ref<T>(obj->template GetComponent<T>());
    return instance_.get();
  }
  static T* GetInstance() { return Instance(); }
  static bool isQuit() { return singleton_detail::AppQuitting(); }
  static bool HasInstance() { return static_cast<bool>(instance_); }

 protected:
  void Awake() override { CreationStep(); }
  virtual void CreationStep() { MonoCreationStep(); }
  void MonoCreationStep() {
    if (isQuit()) return;
    T* self = static_cast<T*>(this);
    if (!instance_ || instance_.get() == self) {
      if (!gameObject()->template GetComponent<KeepAcrossScenes>()) gameObject()->template AddComponent<KeepAcrossScenes>();
      instance_ = engine::Ref<T>(self);
    } else {
      engine::GameObject::Destroy(gameObject());
    }
  }
  static inline engine::Ref<T> instance_;
};

template <class T>
class BaseMonoSingleton : public MonoSingleton<T> {
 public:
  virtual void Initialize() {}
  virtual void onAwake() {}
  void Log(const std::string& text, const engine::Object* context = nullptr) {
    LogUtil::Log("[" + this->gameObject()->name() + "]" + text, context ? context : this);
  }
  void LogError(const std::string& text, const engine::Object* context = nullptr) {
    LogUtil::LogError("[" + this->gameObject()->name() + "]" + text, context ? context : this);
  }

 protected:
  void CreationStep() override {
    Initialize();
    this->MonoCreationStep();
    onAwake();
  }
};

template <class T>
class MonoBehaviourSingleton : public engine::Component {
 public:
  static T* GetSingleton() {
    if (T* t = instance_.get()) return t;
    if (engine::Engine::Current() == nullptr) return nullptr;
    auto* obj = engine::GameObject::Create(singleton_detail::SimpleTypeName(typeid(T)));
    T* t = obj->template AddComponent<T>();
    instance_ = engine::Ref<T>(t);
    if (!singleton_detail::AppQuitting()) engine::GameObject::DontDestroyOnLoad(obj);
    return t;
  }
  static bool HasInstance() { return static_cast<bool>(instance_); }

 protected:
  static inline engine::Ref<T> instance_;
};

template <class T>
class ScriptableSingleton {
 public:
  static T* GetSingleton() {
    static std::unique_ptr<T> instance(new T());
    return instance.get();
  }
};

// Remembers that the app is quitting, for destroy handlers that must not call managers then.
class ApplicationListener : public engine::Component {
 protected:
  void OnApplicationQuit() override { mIsQuit = true; }
  bool mIsQuit = false;
};

class MonoDelay : public BaseMonoSingleton<MonoDelay> {
 public:
  // Does nothing; kept for callers that schedule through it.
  static void DelayCall(float, std::function<void()>) {}
};
