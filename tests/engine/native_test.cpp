/*
 * Exercises both directions of the native bridge. Static calls look up a registered class and
 * method, run it at once and return an optional JSON value, empty when the lookup fails or the
 * method throws. Messages go the other way: SendMessage queues them from whichever thread calls
 * it, and the next Step hands them to the receivers on the named object. Failures on both paths
 * show up in the captured log, which the fixture turns on for each test.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/native/NativeBridge.h"

using namespace engine;
using nlohmann::json;

namespace {

// Records each message as "method:arg", so one comparison checks content and order together.
class Receiver : public Component, public MessageReceiver {
 public:
  std::vector<std::string> got;
  void OnNativeMessage(const std::string& method, const std::string& arg) override { got.push_back(method + ":" + arg); }
};

// A component without the MessageReceiver interface, used to show that delivery passes over such
// components and that an object holding nothing else counts as having no receiver.
class Bystander : public Component {};

class NativeBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetCapture(true);
    Log::ClearCaptured();
  }
  void TearDown() override {
    // Registrations are made through static calls and do not belong to eng, so they are taken out
    // by name to keep one test's methods from reaching the next. A test that registers a class
    // under a new name needs it added here.
    for (const char* c : {"Math", "Broken", "Outer"}) NativeBridge::UnregisterClass(c);
    Log::SetCapture(false);
    Log::ClearCaptured();
  }
  Engine eng;
};

}  // namespace

TEST_F(NativeBridgeTest, StaticCallsReachRegisteredMethods) {
  NativeBridge::RegisterClass("Math", {
                                          {"add",
                                           [](const std::vector<json>& a) {
                                             int sum = 0;
                                             for (auto& v : a) sum += v.get<int>();
                                             return json(sum);
                                           }},
                                          {"info", [](const std::vector<json>&) { return json{{"v", 2}}; }},
                                      });
  EXPECT_TRUE(NativeBridge::HasClass("Math"));
  EXPECT_EQ(NativeBridge::CallStatic("Math", "add", {1, 2, 3}), json(6));
  // Leaving out the arguments passes an empty vector, so the loop adds nothing and the sum is 0.
  EXPECT_EQ(NativeBridge::CallStatic("Math", "add"), json(0));
  EXPECT_EQ(NativeBridge::CallStatic("Math", "info")->at("v"), 2);
  EXPECT_FALSE(Log::CapturedContains("native:"));

  // Registering again replaces the table.
  NativeBridge::RegisterClass("Math", {{"one", [](const std::vector<json>&) { return json(1); }}});
  EXPECT_EQ(NativeBridge::CallStatic("Math", "one"), json(1));
  // The second registration replaced the whole table instead of merging into it, so "add" is gone
  // and the call returns empty.
  EXPECT_FALSE(NativeBridge::CallStatic("Math", "add", {1}));
}

TEST_F(NativeBridgeTest, MissingClassMethodOrThrowGiveEmptyAndALog) {
  NativeBridge::RegisterClass("Broken", {
                                            {"throws", [](const std::vector<json>&) -> json {
                                               throw std::runtime_error("boom");
                                             }},
                                            {"badArg", [](const std::vector<json>& a) { return json(a.at(0).get<int>()); }},
                                        });
  struct Case {
    const char* cls;
    const char* method;
    std::vector<json> args;
    LogLevel level;
    const char* logged;
  };
  const Case cases[] = {
      {"Nope", "x", {}, LogLevel::Warning, "no class 'Nope'"},
      {"Broken", "missing", {}, LogLevel::Warning, "no method 'missing'"},
      {"Broken", "throws", {}, LogLevel::Error, "Broken.throws threw: boom"},
      {"Broken", "badArg", {"text"}, LogLevel::Error, "Broken.badArg threw"},
  };
  for (auto& c : cases) {
    // Cleared for each case, so a line logged by an earlier one cannot satisfy this check.
    Log::ClearCaptured();
    EXPECT_FALSE(NativeBridge::CallStatic(c.cls, c.method, c.args)) << c.method;
    bool found = false;
    // Level and text must match on the same line: lookup failures are warnings, while exceptions
    // are errors.
    for (auto& line : Log::Captured()) found |= line.level == c.level && line.text.find(c.logged) != std::string::npos;
    EXPECT_TRUE(found) << c.logged;
  }
}

TEST_F(NativeBridgeTest, MethodMayCallTheBridge) {
  NativeBridge::RegisterClass("Outer", {{"twice", [](const std::vector<json>& a) {
                                           // Registers and calls another class while the bridge is
                                           // still running this method. A bridge that held a
                                           // non-recursive lock, or a reference into its class
                                           // table, across the call could deadlock or break here.
                                           // The value passes through as 21 and comes back
                                           // doubled, 42.
                                           NativeBridge::RegisterClass("Math", {{"id", [](const std::vector<json>& b) {
                                                                                    return b.at(0);
                                                                                  }}});
                                           return json(2 * NativeBridge::CallStatic("Math", "id", a)->get<int>());
                                         }}});
  EXPECT_EQ(NativeBridge::CallStatic("Outer", "twice", {21}), json(42));
}

TEST_F(NativeBridgeTest, MessagesArriveOnTheMainThreadInOrder) {
  auto* store = GameObject::Create("Store");
  auto* a = store->AddComponent<Receiver>();
  // Sits between the two receivers, so delivery has to carry on past a component that takes no
  // messages.
  store->AddComponent<Bystander>();
  auto* b = store->AddComponent<Receiver>();
  b->SetEnabled(false);  // disabled receivers get messages too
  auto* other = GameObject::Create("Other")->AddComponent<Receiver>();

  std::thread sender([] {
    for (int i = 0; i < 5; ++i) NativeBridge::SendMessage("Store", "OnPurchase", "item" + std::to_string(i));
  });
  // Joining first fixes the order of sending and ensures that all five messages are queued before
  // the checks, so a single Step is enough to deliver them.
  sender.join();
  NativeBridge::SendMessage("Other", "OnAd", "");
  EXPECT_TRUE(a->got.empty());  // never inline
  eng.Step(1.0 / 60);
  const std::vector<std::string> want = {"OnPurchase:item0", "OnPurchase:item1", "OnPurchase:item2",
                                         "OnPurchase:item3", "OnPurchase:item4"};
  EXPECT_EQ(a->got, want);
  EXPECT_EQ(b->got, want);
  EXPECT_EQ(other->got, std::vector<std::string>{"OnAd:"});
}

TEST_F(NativeBridgeTest, UndeliverableMessagesAreLogged) {
  GameObject::Create("Plain")->AddComponent<Bystander>();
  auto* hidden = GameObject::Create("Hidden");
  auto* r = hidden->AddComponent<Receiver>();
  // The receiver exists, but its object is inactive, so the message is logged as if there were no
  // such object and got stays empty.
  hidden->SetActive(false);
  struct Case {
    const char* object;
    const char* logged;
  };
  const Case cases[] = {
      {"Nobody", "for 'Nobody': no such object"},
      {"Plain", "for 'Plain': no receiver"},
      {"Hidden", "for 'Hidden': no such object"},  // inactive objects are not found
  };
  for (auto& c : cases) {
    Log::ClearCaptured();
    NativeBridge::SendMessage(c.object, "M", "x");
    eng.Step(1.0 / 60);
    EXPECT_TRUE(Log::CapturedContains(c.logged)) << c.object;
  }
  EXPECT_TRUE(r->got.empty());
}

TEST_F(NativeBridgeTest, ReceiverDestroyedByAnEarlierHandlerIsSkipped) {
  auto* g = GameObject::Create("Target");
  auto* first = g->AddComponent<Receiver>();
  auto* second = g->AddComponent<Receiver>();
  // Destroys its victim at once rather than at the end of the frame, so the component disappears
  // while the same message is still being handed round.
  struct Killer : Component, MessageReceiver {
    Component* victim = nullptr;
    void OnNativeMessage(const std::string&, const std::string&) override { GameObject::DestroyImmediate(victim); }
  };
  auto* killer = g->AddComponent<Killer>();
  auto* third = g->AddComponent<Receiver>();
  // Components were added in the order first, second, killer, third, so the victim is the one
  // whose turn is still to come. Delivery must notice that it is gone instead of calling through a
  // stale pointer.
  killer->victim = third;
  NativeBridge::SendMessage("Target", "Ping", "1");
  eng.Step(1.0 / 60);
  // The receivers ahead of the killer still get the message exactly once. third is not inspected,
  // because its pointer dangles after the destruction.
  EXPECT_EQ(first->got, std::vector<std::string>{"Ping:1"});
  EXPECT_EQ(second->got, std::vector<std::string>{"Ping:1"});
}
