// Message: the second, small publish-and-subscribe bus (one untyped argument per message),
// used by the ad units and the level result.
//
// Contract:
// - AddListener(type, handler) appends the handler to the type's list (no duplicate check:
//   a handler added twice is called twice). The handler's identity is an Orvo::Delegate's
//   (object and member, or key and tag). The overload taking a plain callable answers an
//   id; RemoveListener(type, id) takes out that one handler.
// - RemoveListener(type, handler) takes out the last occurrence of the handler; a type
//   whose list becomes empty is dropped. An absent type or handler is ignored.
// - Send(type, arg) calls the type's handlers in the order they were added, on the calling
//   thread, before returning; an absent type does nothing. A handler added during a Send
//   runs from the next Send; one removed during a Send is not called any more in it. An
//   exception thrown by a handler stops the remaining handlers and reaches the sender.
// Main thread only (the ad units send only from work already moved to the main thread).
#pragma once

#include <any>
#include <cstddef>
#include <functional>
#include <map>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/core/Delegate.h"

enum class MsgType : int {
  CLOUD_FADE_OVER = 0,
  COIN_FLY_END = 1,
  ADS_STATE_CHANGE = 3,
  PASS_NORMAL_LEVEL = 4,
  ADS_WATCH_CHANGE = 5,
  APP_RESUME = 7,
  CLAIM_REWARD = 8,
  CLAIM_REWARD_SHOW = 9,
  EXCHANGE_ITEM = 10,
  CLOSE_LOADING_TIP = 11,
  GAME_INITIALIZED = 12,
  GAME_PLAY_STATE = 13,
  GAME_REVIVAL = 14,
  LEVEL_INITIALIZED = 15,
  ITEM_COLLECT = 16,
  ITEM_USE = 17,
  ITEM_CHANGE = 18,
  FAKE_GAME_PAD_KEY_DOWN = 19,
  FAKE_GAME_PAD_KEY_UP = 20,
  GAME_PAD_KEY_DOUBLE = 21,
  GAME_PAD_KEY_DOWN = 22,
  GAME_PAD_KEY_UP = 23,
  GAME_PAD_STATUS = 24,
  CAMERA_ACTION = 25,
  OPEN_UI = 26,
  CLOSE_UI = 27,
  GAME_UI_ACTION = 28,
};

class Message {
 public:
  using Handler = Orvo::Delegate<void(const std::any&)>;

  static void AddListener(MsgType type, const Handler& handler);
  static void RemoveListener(MsgType type, const Handler& handler);
  // A plain callable: answers the id that removes it (0 for an empty callable).
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Handler>>>
  static int AddListener(MsgType type, F&& handler) {
    return AddCallable(type, std::function<void(const std::any&)>(std::forward<F>(handler)));
  }
  static void RemoveListener(MsgType type, int id);
  static void Send(MsgType type, const std::any& arg = {});
  static size_t ListenerCount(MsgType type);
  static bool HasKey(MsgType type) { return Table().count(type) != 0; }

 private:
  static int AddCallable(MsgType type, std::function<void(const std::any&)> handler);
  static std::map<MsgType, std::vector<Handler>>& Table();
  static bool Holds(MsgType type, const Handler& handler);
  static inline int nextId_ = 1;
};
