// SimpleEvent: a list of callbacks without arguments, each added under a key (adding under a
// key already present replaces that entry). Raise calls a copy of the list, so a callback may
// add or remove entries.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace LineCommon {

class SimpleEvent {
 public:
  void Add(const void* key, std::function<void()> fn) {
    Remove(key);
    entries_.emplace_back(key, std::move(fn));
  }
  void Remove(const void* key) {
    std::erase_if(entries_, [key](const auto& e) { return e.first == key; });
  }
  void Raise() {
    auto copy = entries_;
    for (auto& e : copy) e.second();
  }
  size_t size() const { return entries_.size(); }

 private:
  std::vector<std::pair<const void*, std::function<void()>>> entries_;
};

}  // namespace LineCommon
