// The second, small message bus (one object argument per message) used by the ad and result
// code.
//
// Contract: AddListener(type, handler) returns an id; RemoveListener(type, id) takes that
// handler out. Send(type, arg) calls the type's handlers in the order they were added, over
// a copy (handlers may add or remove handlers). Main thread only.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <vector>

enum class MsgType : int { ADS_STATE_CHANGE = 3 };

class Message {
 public:
  using Handler = std::function<void(const std::any&)>;
  static int AddListener(MsgType type, Handler handler);
  static void RemoveListener(MsgType type, int id);
  static void Send(MsgType type, const std::any& arg = {});
  static size_t ListenerCount(MsgType type);

 private:
  struct Entry {
    int id;
    Handler fn;
  };
  static std::map<MsgType, std::vector<Entry>>& Table();
  static inline int nextId_ = 1;
};
