// Component registry: maps type names to factories and field descriptions, so that object
// trees can be written as JSON templates, instantiated, and live trees copied.
//
// A component type registers itself once with a name and its fields:
//
//   class Badge : public engine::Component {
//    public:
//     static void Describe(engine::TypeBuilder<Badge>& t) {
//       t.Field("count", &Badge::count_).Field("label", &Badge::label_);
//     }
//    private:
//     int count_ = 0;
//     engine::Ref<Text> label_;
//   };
//   engine::ComponentRegistry::Register<Badge>("Badge");   // from a module's Register*() function
//
// Describe may be private if the class befriends engine::ComponentRegistry. Registration is
// explicit (a module's registration function), never by static initialisers, so types in
// static libraries are not dropped by the linker. Registering a name twice keeps the first.
//
// Field values in JSON: bool, numbers, strings as themselves; enums as integers; Vec2/Vec3
// as [x, y(, z)]; Color as "RRGGBBAA" text (or [r, g, b, a] floats); Rect as [x, y, w, h];
// vectors as arrays; nested plain records through a Codec specialisation. References to
// objects or components of the same tree are {"ref": "path/from/root"} ("" is the root);
// a component reference takes the first component of the field's type on that object.
// References are resolved after the whole tree exists. Unknown fields are ignored with a
// warning; missing fields keep their constructor defaults.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

using Json = nlohmann::json;

// Resolution of references while a tree is loaded.
class LoadContext {
 public:
  virtual ~LoadContext() = default;
  // Calls `assign` with the referred object once the whole tree exists (null when the
  // reference cannot be resolved; that is logged with the path).
  virtual void DeferRef(const Json& ref, std::function<void(GameObject*)> assign) = 0;
};

// Naming of references while a tree is saved or copied.
class SaveContext {
 public:
  virtual ~SaveContext() = default;
  // A JSON reference for the object (null JSON for none).
  virtual Json RefTo(const GameObject* obj) = 0;
};

// Value codecs. Specialise Codec<T> for record types.
template <class T, class Enable = void>
struct Codec {
  static void Load(const Json& j, T& out, LoadContext&) { out = j.get<T>(); }
  static Json Save(const T& v, SaveContext&) { return Json(v); }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_enum_v<T>>> {
  static void Load(const Json& j, T& out, LoadContext&) { out = static_cast<T>(j.get<long long>()); }
  static Json Save(const T& v, SaveContext&) { return Json(static_cast<long long>(v)); }
};

template <>
struct Codec<Vec2> {
  static void Load(const Json& j, Vec2& out, LoadContext&) {
    if (j.is_array() && j.size() >= 2) out = {j[0].get<float>(), j[1].get<float>()};
  }
  static Json Save(const Vec2& v, SaveContext&) { return Json::array({v.x, v.y}); }
};

template <>
struct Codec<Vec3> {
  static void Load(const Json& j, Vec3& out, LoadContext&) {
    if (j.is_array() && j.size() >= 2) out = {j[0].get<float>(), j[1].get<float>(), j.size() > 2 ? j[2].get<float>() : 0.f};
  }
  static Json Save(const Vec3& v, SaveContext&) { return Json::array({v.x, v.y, v.z}); }
};

template <>
struct Codec<Rect> {
  static void Load(const Json& j, Rect& out, LoadContext&) {
    if (j.is_array() && j.size() == 4) out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
  }
  static Json Save(const Rect& v, SaveContext&) { return Json::array({v.x, v.y, v.width, v.height}); }
};

template <>
struct Codec<Color> {
  static void Load(const Json& j, Color& out, LoadContext&) {
    if (j.is_string()) {
      if (auto c = Color::FromHex(j.get<std::string>())) out = *c;
    } else if (j.is_array() && j.size() >= 3) {
      out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() > 3 ? j[3].get<float>() : 1.f};
    }
  }
  static Json Save(const Color& v, SaveContext&) { return Json(v.ToHex()); }
};

template <class T>
struct Codec<std::vector<T>> {
  static void Load(const Json& j, std::vector<T>& out, LoadContext& ctx) {
    out.clear();
    if (!j.is_array()) return;
    out.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) Codec<T>::Load(j[i], out[i], ctx);
  }
  static Json Save(const std::vector<T>& v, SaveContext& ctx) {
    Json a = Json::array();
    for (auto& e : v) a.push_back(Codec<T>::Save(e, ctx));
    return a;
  }
};

template <>
struct Codec<Ref<GameObject>> {
  static void Load(const Json& j, Ref<GameObject>& out, LoadContext& ctx) {
    out.reset();
    if (j.is_null()) return;
    ctx.DeferRef(j, [&out](GameObject* g) { out = Ref<GameObject>(g); });
  }
  static Json Save(const Ref<GameObject>& v, SaveContext& ctx) { return ctx.RefTo(v.get()); }
};

template <class T>
struct Codec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static void Load(const Json& j, Ref<T>& out, LoadContext& ctx) {
    out.reset();
    if (j.is_null()) return;
    ctx.DeferRef(j, [&out](GameObject* g) { out = Ref<T>(g ? g->GetComponent<T>() : nullptr); });
  }
  static Json Save(const Ref<T>& v, SaveContext& ctx) { return ctx.RefTo(v ? v->gameObject() : nullptr); }
};

// One described field of a component type.
struct FieldInfo {
  std::string name;
  std::function<void(Component&, const Json&, LoadContext&)> load;
  std::function<Json(const Component&, SaveContext&)> save;
};

struct ComponentType {
  std::string name;
  std::type_index type{typeid(void)};
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  // Runs after every field and reference of the whole tree is in place, before the tree is
  // activated (so Awake sees loaded values).
  std::function<void(Component&)> onLoaded;
};

template <class C>
class TypeBuilder {
 public:
  explicit TypeBuilder(ComponentType& t) : t_(t) {}

  template <class F>
  TypeBuilder& Field(std::string name, F C::*member) {
    t_.fields.push_back(FieldInfo{
        std::move(name),
        [member](Component& c, const Json& j, LoadContext& ctx) {
          Codec<F>::Load(j, static_cast<C&>(c).*member, ctx);
        },
        [member](const Component& c, SaveContext& ctx) {
          return Codec<F>::Save(static_cast<const C&>(c).*member, ctx);
        }});
    return *this;
  }
  // A field read and written through functions (for values kept in another form).
  TypeBuilder& Custom(std::string name, std::function<void(C&, const Json&, LoadContext&)> load,
                      std::function<Json(const C&, SaveContext&)> save) {
    t_.fields.push_back(FieldInfo{
        std::move(name),
        [load](Component& c, const Json& j, LoadContext& ctx) { load(static_cast<C&>(c), j, ctx); },
        [save](const Component& c, SaveContext& ctx) { return save(static_cast<const C&>(c), ctx); }});
    return *this;
  }
  // Takes over the fields of a registered base type (register the base first).
  template <class Base>
  TypeBuilder& Inherit();
  TypeBuilder& OnLoaded(std::function<void(C&)> fn) {
    t_.onLoaded = [fn](Component& c) { fn(static_cast<C&>(c)); };
    return *this;
  }

 private:
  ComponentType& t_;
};

class ComponentRegistry {
 public:
  template <class C>
  static TypeBuilder<C> Register(std::string name) {
    ComponentType* t = Add(name, typeid(C));
    if (!t) {  // already registered: a builder over a scratch type keeps the first
      static ComponentType scratch;
      scratch = {};
      return TypeBuilder<C>(scratch);
    }
    t->create = [] { return std::unique_ptr<Component>(new C()); };
    TypeBuilder<C> b(*t);
    if constexpr (requires(TypeBuilder<C>& tb) { C::Describe(tb); }) C::Describe(b);
    return b;
  }
  static const ComponentType* Find(std::string_view name);
  static const ComponentType* Find(std::type_index type);
  static const ComponentType* FindFor(const Component& c) { return Find(std::type_index(typeid(c))); }
  static std::vector<std::string> Names();

 private:
  static ComponentType* Add(const std::string& name, std::type_index type);
};

template <class C>
template <class Base>
TypeBuilder<C>& TypeBuilder<C>::Inherit() {
  if (const ComponentType* b = ComponentRegistry::Find(std::type_index(typeid(Base))))
    for (const auto& f : b->fields) t_.fields.push_back(f);
  return *this;
}

}  // namespace engine
