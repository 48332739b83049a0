// Orvo::DictionaryExtension: two map operations that return the same map for chaining.
// AddOrReplace sets the key to the value; TryAdd adds the pair only when the key is absent.
#pragma once

#include <utility>

namespace Orvo {

class DictionaryExtension {
 public:
  template <class Map, class K, class V>
  static Map& AddOrReplace(Map& map, K&& key, V&& value) {
    map.insert_or_assign(std::forward<K>(key), std::forward<V>(value));
    return map;
  }
  template <class Map, class K, class V>
  static Map& TryAdd(Map& map, K&& key, V&& value) {
    map.try_emplace(std::forward<K>(key), std::forward<V>(value));
    return map;
  }
};

}  // namespace Orvo
