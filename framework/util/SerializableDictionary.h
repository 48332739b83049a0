// SerializableDictionary<K,V>: a map kept in stored data as two parallel arrays.
//
// The code uses `dictionary`. Before storing, OnBeforeSerialize rebuilds `keys` and
// `values` from the map in its enumeration order; after restoring, OnAfterDeserialize
// rebuilds the map from them index by index (a later equal key replaces an earlier one;
// surplus entries of the longer array are ignored) and releases both arrays. Templates
// write the field as {"keys": [...], "values": [...]} and the registry codec below runs the
// restore step, so a component sees a ready map in Awake. Not thread-safe.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/scene/Registry.h"

template <class K, class V>
class SerializableDictionary {
 public:
  using Map = std::map<K, V>;
  std::vector<K> keys;
  std::vector<V> values;
  Map dictionary;

  virtual ~SerializableDictionary() = default;

  void OnBeforeSerialize() {
    keys.clear();
    values.clear();
    keys.reserve(dictionary.size());
    values.reserve(dictionary.size());
    for (const auto& [k, v] : dictionary) {
      keys.push_back(k);
      values.push_back(v);
    }
  }
  void OnAfterDeserialize() {
    dictionary.clear();
    size_t n = std::min(keys.size(), values.size());
    for (size_t i = 0; i < n; ++i) dictionary[keys[i]] = values[i];
    keys = {};
    values = {};
  }

  // A derived dictionary type with an empty map.
  template <class T>
  static T New() {
    return T{};
  }
};

class StringIntDictionary : public SerializableDictionary<std::string, int> {};
class GameObjectFloatDictionary : public SerializableDictionary<engine::GameObject*, float> {};

namespace engine {
// Any type derived from a SerializableDictionary of codec-able keys and values loads from
// {"keys": [...], "values": [...]} and saves back to it.
template <class T>
requires requires(T& t) {
  t.OnAfterDeserialize();
  t.OnBeforeSerialize();
  t.keys;
  t.values;
}
struct Codec<T> {
  static void Load(const Json& j, T& out, LoadContext& ctx) {
    out.keys.clear();
    out.values.clear();
    if (j.is_object()) {
      if (j.contains("keys")) Codec<decltype(out.keys)>::Load(j["keys"], out.keys, ctx);
      if (j.contains("values")) Codec<decltype(out.values)>::Load(j["values"], out.values, ctx);
    }
    out.OnAfterDeserialize();
  }
  static Json Save(const T& v, SaveContext& ctx) {
    T copy = v;
    copy.OnBeforeSerialize();
    return Json{{"keys", Codec<decltype(copy.keys)>::Save(copy.keys, ctx)},
                {"values", Codec<decltype(copy.values)>::Save(copy.values, ctx)}};
  }
};
}  // namespace engine
