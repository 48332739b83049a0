// ReadOnlyDictionary<TKey,TValue>: a read-only view of another map (not a copy).
//
// Reads pass to the wrapped map; every write (Add, Remove, Clear, Set) throws
// NotSupportedException("This dictionary is read-only") and leaves the map unchanged.
#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

class NotSupportedException : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

template <class TKey, class TValue, class Map = std::map<TKey, TValue>>
class ReadOnlyDictionary {
 public:
  explicit ReadOnlyDictionary(const Map& dictionary) : _dictionary(&dictionary) {}

  bool ContainsKey(const TKey& key) const { return _dictionary->find(key) != _dictionary->end(); }
  bool TryGetValue(const TKey& key, TValue& value) const {
    auto it = _dictionary->find(key);
    if (it == _dictionary->end()) return false;
    value = it->second;
    return true;
  }
  // The value of a present key; std::out_of_range for a missing one.
  const TValue& operator[](const TKey& key) const { return _dictionary->at(key); }
  std::vector<TKey> Keys() const {
    std::vector<TKey> out;
    for (const auto& kv : *_dictionary) out.push_back(kv.first);
    return out;
  }
  std::vector<TValue> Values() const {
    std::vector<TValue> out;
    for (const auto& kv : *_dictionary) out.push_back(kv.second);
    return out;
  }
  size_t Count() const { return _dictionary->size(); }
  bool Contains(const std::pair<const TKey, TValue>& item) const {
    auto it = _dictionary->find(item.first);
    return it != _dictionary->end() && it->second == item.second;
  }
  void CopyTo(std::vector<std::pair<TKey, TValue>>& array, size_t index) const {
    if (array.size() < index + _dictionary->size()) array.resize(index + _dictionary->size());
    for (const auto& kv : *_dictionary) array[index++] = {kv.first, kv.second};
  }
  auto begin() const { return _dictionary->begin(); }
  auto end() const { return _dictionary->end(); }
  bool IsReadOnly() const { return true; }

  void Add(const TKey&, const TValue&) { Fail(); }
  bool Remove(const TKey&) { Fail(); }
  void Clear() { Fail(); }
  void Set(const TKey&, const TValue&) { Fail(); }

 private:
  [[noreturn]] static void Fail() { throw NotSupportedException("This dictionary is read-only"); }
  const Map* _dictionary;
};
