// The message bus: handlers in order of adding, a handler added twice called twice, removal
// of the last occurrence, a key dropped with its last handler, sends of absent keys, and a
// throwing handler stopping the rest.
#include <gtest/gtest.h>

#include <any>
#include <stdexcept>
#include <string>
#include <vector>

#include "services/ads/Message.h"

namespace {

struct Listener {
  std::vector<std::string>* calls = nullptr;
  std::string name;
  void On(const std::any& arg) {
    std::string text = name;
    if (const bool* b = std::any_cast<bool>(&arg)) text += *b ? ":true" : ":false";
    calls->push_back(text);
  }
  Message::Handler handler() { return Message::Handler::Bind(this, &Listener::On); }
};

class MessageBus : public ::testing::Test {
 protected:
  void TearDown() override {
    for (Listener* l : {&a, &b}) {
      while (Message::ListenerCount(kKey) > 0 && Message::HasKey(kKey)) {
        const size_t before = Message::ListenerCount(kKey);
        Message::RemoveListener(kKey, l->handler());
        if (Message::ListenerCount(kKey) == before) break;
      }
    }
  }
  static constexpr MsgType kKey = MsgType::GAME_UI_ACTION;
  std::vector<std::string> calls;
  Listener a{&calls, "a"}, b{&calls, "b"};
};

TEST_F(MessageBus, HandlersRunInTheOrderAddedWithTheArgument) {
  Message::AddListener(kKey, a.handler());
  Message::AddListener(kKey, b.handler());
  Message::Send(kKey, std::any(true));
  EXPECT_EQ(calls, (std::vector<std::string>{"a:true", "b:true"}));
  calls.clear();
  Message::Send(kKey);  // no argument
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
}

TEST_F(MessageBus, AddingTwiceCallsTwiceAndRemovingTakesOutTheLastOccurrence) {
  struct Case {
    std::vector<char> adds;     // 'a' or 'b', in order
    std::vector<char> removes;  // in order
    std::vector<std::string> expected;
    bool keyKept;
  };
  const Case cases[] = {
      {{'a', 'a'}, {}, {"a", "a"}, true},
      {{'a', 'a'}, {'a'}, {"a"}, true},
      {{'a', 'b', 'a'}, {'a'}, {"a", "b"}, true},  // the later 'a' goes
      {{'a'}, {'a'}, {}, false},                   // the key goes with its last handler
      {{'a'}, {'b'}, {"a"}, true},                 // an absent handler is ignored
      {{}, {'a'}, {}, false},                      // an absent key is ignored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.adds) + " / " + testing::PrintToString(c.removes));
    for (char x : c.adds) Message::AddListener(kKey, (x == 'a' ? a : b).handler());
    for (char x : c.removes) Message::RemoveListener(kKey, (x == 'a' ? a : b).handler());
    EXPECT_EQ(Message::HasKey(kKey), c.keyKept);
    calls.clear();
    Message::Send(kKey);
    EXPECT_EQ(calls, c.expected);
    TearDown();
    EXPECT_FALSE(Message::HasKey(kKey));
  }
}

TEST_F(MessageBus, SendingAKeyWithoutListenersDoesNothing) {
  EXPECT_FALSE(Message::HasKey(MsgType::CAMERA_ACTION));
  EXPECT_NO_THROW(Message::Send(MsgType::CAMERA_ACTION, std::any(3)));
  const int id = Message::AddListener(MsgType::CAMERA_ACTION, [this](const std::any&) { calls.push_back("x"); });
  Message::RemoveListener(MsgType::CAMERA_ACTION, id);
  EXPECT_FALSE(Message::HasKey(MsgType::CAMERA_ACTION));
  EXPECT_NO_THROW(Message::Send(MsgType::CAMERA_ACTION));
  EXPECT_TRUE(calls.empty());
}

TEST_F(MessageBus, AThrowingHandlerStopsTheRestAndReachesTheSender) {
  const int thrower = Message::AddListener(kKey, [](const std::any&) { throw std::runtime_error("stop"); });
  Message::AddListener(kKey, a.handler());
  EXPECT_THROW(Message::Send(kKey), std::runtime_error);
  EXPECT_TRUE(calls.empty());
  Message::RemoveListener(kKey, thrower);
  Message::Send(kKey);
  EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
}

}  // namespace
