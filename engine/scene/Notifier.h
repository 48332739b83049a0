// A multicast notification: handlers added with Add (returning an id) and removed with
// Remove, called in the order they were added.
//
// Handlers may add or remove handlers while a notification runs: a handler removed during
// the run is not called afterwards, a handler added during the run is first called by the
// next notification. Main-thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace engine {

template <class... Args>
class Notifier {
 public:
  using Handler = std::function<void(Args...)>;

  int Add(Handler fn) {
    if (!fn) return 0;
    int id = nextId_++;
    entries_.push_back(std::make_shared<Entry>(Entry{id, std::move(fn), true}));
    return id;
  }
  void Remove(int id) {
    for (size_t i = 0; i < entries_.size(); ++i)
      if (entries_[i]->id == id) {
        entries_[i]->live = false;
        entries_.erase(entries_.begin() + static_cast<long>(i));
        return;
      }
  }
  void Clear() {
    for (auto& e : entries_) e->live = false;
    entries_.clear();
  }
  size_t size() const { return entries_.size(); }

  void Invoke(Args... args) const {
    auto snapshot = entries_;
    for (auto& e : snapshot)
      if (e->live) e->fn(args...);
  }

 private:
  struct Entry {
    int id;
    Handler fn;
    bool live;
  };
  std::vector<std::shared_ptr<Entry>> entries_;
  int nextId_ = 1;
};

}  // namespace engine
