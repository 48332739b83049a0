// LruPromotion::LRUCache: a least-recently-used table of at most `capacity` entries,
// guarded by a reader-writer lock (safe to share between threads).
//
// Contract:
// - LRUCache() has capacity 255; LRUCache(c) has c, or 255 when c is not positive.
// - Set(key, value): stores the value and makes the key the most recent; when the cache
//   then holds more keys than the capacity, the least recent key is removed.
// - TryGet(key, value): found -> copies the value and makes the key the most recent.
// - ContainsKey, Count, Capacity, Keys (most recent first), Values: reads only; ContainsKey
//   leaves the order alone.
// - Clear(): removes every entry.
// - SetCapacity(c): ignored when not positive or unchanged; otherwise removes the least
//   recent entries until the count fits.
// Invariant: the table and the order list hold the same keys.
#pragma once

#include <list>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace LruPromotion {

template <class TKey, class TValue>
class LRUCache {
 public:
  static constexpr int kDefaultCapacity = 255;

  LRUCache() = default;
  explicit LRUCache(int capacity) : capacity_(capacity > 0 ? capacity : kDefaultCapacity) {}

  void Set(const TKey& key, TValue value) {
    std::unique_lock lock(locker_);
    auto it = dictionary_.find(key);
    if (it != dictionary_.end()) {
      it->second.value = std::move(value);
      linkedList_.splice(linkedList_.begin(), linkedList_, it->second.position);
    } else {
      linkedList_.push_front(key);
      dictionary_.emplace(key, Entry{std::move(value), linkedList_.begin()});
    }
    TrimLocked();
  }

  bool TryGet(const TKey& key, TValue& value) {
    // A lookup and its reordering happen under one exclusive lock, so no writer comes between.
    std::unique_lock lock(locker_);
    auto it = dictionary_.find(key);
    if (it == dictionary_.end()) return false;
    value = it->second.value;
    linkedList_.splice(linkedList_.begin(), linkedList_, it->second.position);
    return true;
  }

  bool ContainsKey(const TKey& key) const {
    std::shared_lock lock(locker_);
    return dictionary_.count(key) > 0;
  }
  int Count() const {
    std::shared_lock lock(locker_);
    return static_cast<int>(dictionary_.size());
  }
  int Capacity() const {
    std::shared_lock lock(locker_);
    return capacity_;
  }
  void SetCapacity(int capacity) {
    if (capacity <= 0) return;
    std::unique_lock lock(locker_);
    if (capacity == capacity_) return;
    capacity_ = capacity;
    TrimLocked();
  }
  void Clear() {
    std::unique_lock lock(locker_);
    dictionary_.clear();
    linkedList_.clear();
  }
  std::vector<TKey> Keys() const {
    std::shared_lock lock(locker_);
    return {linkedList_.begin(), linkedList_.end()};
  }
  std::vector<TValue> Values() const {
    std::shared_lock lock(locker_);
    std::vector<TValue> out;
    for (const TKey& k : linkedList_) out.push_back(dictionary_.at(k).value);
    return out;
  }

 private:
  struct Entry {
    TValue value;
    typename std::list<TKey>::iterator position;
  };
  void TrimLocked() {
    while (static_cast<int>(linkedList_.size()) > capacity_) {
      dictionary_.erase(linkedList_.back());
      linkedList_.pop_back();
    }
  }

  int capacity_ = kDefaultCapacity;
  std::unordered_map<TKey, Entry> dictionary_;
  std::list<TKey> linkedList_;  // most recent first
  mutable std::shared_mutex locker_;
};

}  // namespace LruPromotion
