// A small multicast callback list for widget notifications (clicks, value changes).
//
// Contract: AddListener returns an id for RemoveListener (0 for an empty function, which is
// not added). Invoke calls the listeners in the order they were added, over a copy of the
// list taken when Invoke starts: a listener may add or remove listeners (itself included)
// or destroy the object that owns the event while it runs; additions are first called by
// the next Invoke, and a listener removed during an Invoke still runs in that Invoke.
// Copying an Event copies its listeners. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace engine {

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  int AddListener(Listener fn) {
    if (!fn) return 0;
    int id = nextId_++;
    listeners_.push_back({id, std::make_shared<Listener>(std::move(fn))});
    return id;
  }
  bool RemoveListener(int id) {
    for (size_t i = 0; i < listeners_.size(); ++i)
      if (listeners_[i].id == id) {
        listeners_.erase(listeners_.begin() + static_cast<long>(i));
        return true;
      }
    return false;
  }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }

  void Invoke(Args... args) const {
    auto snapshot = listeners_;
    for (auto& l : snapshot) (*l.fn)(args...);
  }

 private:
  struct Entry {
    int id;
    std::shared_ptr<Listener> fn;
  };
  std::vector<Entry> listeners_;
  int nextId_ = 1;
};

}  // namespace engine
