// AnalyticsTool: the analytics dispatcher (single instance, inst()).
//
// Contract: GetTempDic() clears and returns the one shared parameter dictionary (filled by
// the caller and passed to EventBuild at once). EventBuild(eventType, parameters) copies the
// parameters, in their order, with every value converted to its text ("True"/"False" for
// flags, decimal integers, the shortest text of a float), and sends the event to every
// analytics sink; a null dictionary sends the event without parameters. The sinks of this
// configuration record the events in memory: events() lists them in order.
// Main thread only.
#pragma once

#include <cstdint>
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
    const std::vector<std::pair<std::string, Value>>& items() const { return items_; }

   private:
    std::vector<std::pair<std::string, Value>> items_;
  };
  struct Event {
    std::string name;
    std::vector<std::pair<std::string, std::string>> parameters;
    // The text of a parameter, or "" when absent.
    std::string Get(const std::string& key) const;
    bool Has(const std::string& key) const;
  };

  static AnalyticsTool& inst();

  Dictionary& GetTempDic();
  void EventBuild(const std::string& eventType, const Dictionary* eventParameter);

  static std::string ToText(const Value& v);
  const std::vector<Event>& events() const { return events_; }
  void ClearForTests() { events_.clear(); }

 private:
  Dictionary temp_;
  std::vector<Event> events_;
};
