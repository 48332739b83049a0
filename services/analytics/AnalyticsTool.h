// AnalyticsTool: the one front of every analytics event (single instance, inst()).
//
// Contract: GetTempDic() clears and returns the one shared parameter dictionary, for one
// sender at a time on the main thread (filled and handed to EventBuild at once). Senders on
// other threads (the ad units) build a Dictionary of their own. EventBuild(eventType,
// parameters) copies the parameters, in their order, with every value turned into its text
// ("True"/"False" for flags, decimal integers, the shortest text of a float), records the
// event and hands the name and the copy to the dispatcher (ThirdSdk::ThirdSDK, which fans it
// out to the SDK wrappers); a null dictionary sends the event with no parameters. The
// caller's dictionary is not changed. EventBuild may be called from any thread; events()
// lists the newest kKeptEvents built, in order (read it while no other thread sends;
// Snapshot() copies under the lock).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <utility>
#include <variant>
#include <vector>

class AnalyticsTool {
 public:
  using Value = std::variant<std::string, int64_t, double, float, bool>;
  // Insertion-ordered text keys; setting a key again replaces its value in place.
  class Dictionary {
   public:
    void Set(const std::string& key, Value value);
    void Clear() { items_.clear(); }
    bool empty() const { return items_.empty(); }
    const std::vector<std::pair<std::string, Value>>& items() const { return items_; }

   private:
    std::vector<std::pair<std::string, Value>> items_;
  };
  using TextTable = std::vector<std::pair<std::string, std::string>>;
  struct Event {
    std::string name;
    TextTable parameters;
    // The text of a parameter, or "" when absent.
    std::string Get(const std::string& key) const;
    bool Has(const std::string& key) const;
  };

  static AnalyticsTool& inst();

  Dictionary& GetTempDic();
  void EventBuild(const std::string& eventType, const Dictionary* eventParameter);
  void EventBuild(const std::string& eventType) { EventBuild(eventType, nullptr); }
  void CheckSendDeviceInfo() {}
  // Clears the scratch table and fills it with a description of this device.
  Dictionary& GetDeviceInfo();

  static std::string ToText(const Value& v);
  static constexpr size_t kKeptEvents = 2048;
  const std::deque<Event>& events() const { return events_; }
  std::vector<Event> Snapshot() const;
  void ClearForTests();

 private:
  Dictionary temp_;
  mutable std::mutex mutex_;
  std::deque<Event> events_;
};
