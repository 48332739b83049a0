// baseStringData: base of the server-settings sections whose texts are parsed into tables
// right after the JSON reader (JsonHelper) has filled them.
//
// Contract: the reader calls OnDeserialized() once the section's members are read; it runs
// the section's parsing step (Init, through the overridable OnDeserializedStep) and writes
// any exception to the engine's error log instead of passing it on, so the section keeps
// what Init had built before the failure and the rest of the settings is read normally.
// Also: OrderedMap, the small insertion-ordered table the sections keep their parsed
// values in (a repeated key keeps its first value; a missing key reads as the default).
#pragma once

#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

template <class K, class V>
class OrderedMap {
 public:
  using Entry = std::pair<K, V>;

  // Adds the pair when the key is absent; true when added.
  bool TryAdd(const K& key, const V& value) {
    if (Find(key)) return false;
    entries_.emplace_back(key, value);
    return true;
  }
  // The value of the key, or V{}.
  V TryGet(const K& key) const {
    const V* v = Find(key);
    return v ? *v : V{};
  }
  bool ContainsKey(const K& key) const { return Find(key) != nullptr; }
  const V* Find(const K& key) const {
    for (const auto& e : entries_)
      if (e.first == key) return &e.second;
    return nullptr;
  }
  size_t Count() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void Clear() { entries_.clear(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::vector<Entry> entries_;
};

class baseStringData {
 public:
  virtual ~baseStringData() = default;
  virtual void OnSerialized() {}
  // The reader's hook (see the header comment); never throws.
  void OnDeserialized() noexcept {
    try {
      OnDeserializedStep();
    } catch (const std::exception& e) {
      engine::Log::Error(std::string("server data section parse failure: ") + e.what());
    } catch (...) {
      engine::Log::Error("server data section parse failure");
    }
  }

 protected:
  // Runs the parsing step.
  virtual void OnDeserializedStep() { Init(); }
  // The section's parsing step.
  virtual void Init() = 0;
};
