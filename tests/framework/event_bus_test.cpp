/*
 * Drives the shared UI event bus by adding, removing and dispatching, then checks which handlers
 * ran, in what order and with which parameters. The bus is a single instance, so the fixture
 * empties it before and after each test and captures the log for the tests that look for error
 * lines. A handler is either a bound Listener method, which appends its name to the fixture's
 * `calls`, or a lambda keyed by an owner and a number. The last test also steps an engine, because
 * the event it waits for is raised after a delay.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "framework/ClientVersion.h"
#include "framework/events/UIEvent.h"

namespace {

struct Listener {
  // Points at the fixture's list, so that several listeners write to one place and their relative
  // order can be compared.
  std::vector<std::string>* calls;
  std::string name;
  void OnEvent(OUIEvent&) { calls->push_back(name); }
  // Each call builds a new handler, so removal works only because two handlers made from the same
  // object and method compare equal. The handler is bound to this object's address, so no event
  // may reach it after the Listener is gone.
  OUIEventManager::OnUIEventHandler Handler() { return OUIEventManager::OnUIEventHandler::Bind(this, &Listener::OnEvent); }
};

class EventBusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bus = OUIEventManager::Instance();
    bus->ResetForTests();
    // LogUtil writes for a test client even while its switch is off, so lines that go through it
    // reach the capture.
    ClientVersion::SetIsTestClient(true);
    engine::Log::SetCapture(true);
    engine::Log::ClearCaptured();
  }
  void TearDown() override {
    // Handlers hold pointers to the fixture and to locals of the test body, so none may stay
    // registered for the next test.
    bus->ResetForTests();
    engine::Log::SetCapture(false);
    ClientVersion::SetIsTestClient(false);
  }
  OUIEventManager* bus = nullptr;
  std::vector<std::string> calls;
};

TEST_F(EventBusTest, AddingAgainMovesToTheEndAndRemoveTakesItOut) {
  Listener a{&calls, "A"}, b{&calls, "B"};
  bus->AddUIEventListener(enUIEventID::UI_Game_Hint, a.Handler());
  bus->AddUIEventListener(enUIEventID::UI_Game_Hint, b.Handler());
  // The list goes from A, B to B, A instead of A, B, A, which is why one removal of A is enough
  // further down.
  bus->AddUIEventListener(enUIEventID::UI_Game_Hint, a.Handler());
  bus->DispatchUIEvent(enUIEventID::UI_Game_Hint);
  EXPECT_EQ(calls, (std::vector<std::string>{"B", "A"}));
  calls.clear();
  bus->RemoveUIEventListener(enUIEventID::UI_Game_Hint, a.Handler());
  bus->RemoveUIEventListener(enUIEventID::UI_Game_Hint, b.Handler());
  bus->DispatchUIEvent(enUIEventID::UI_Game_Hint);
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(bus->HasUIEventListener(enUIEventID::UI_Game_Hint)) << "a used slot never becomes empty again";
  EXPECT_FALSE(bus->HasUIEventListener(enUIEventID::UI_Game_Undo));
}

TEST_F(EventBusTest, NestedDispatchKeepsTheOuterRecordIntact) {
  stUIEventParams seen;
  enUIEventID seenId = enUIEventID::None;
  int innerCoins = 0;
  // A lambda has nothing to compare, so Keyed gives the handler an identity made of an owner and a
  // number, here 1 and 2.
  auto inner = OUIEventManager::OnUIEventHandler::Keyed(this, 1, [&](OUIEvent& e) { innerCoins = e.m_eventParams.int_param2; });
  auto outer = OUIEventManager::OnUIEventHandler::Keyed(this, 2, [&](OUIEvent& e) {
    stUIEventParams coin;
    coin.int_param1 = 5;
    coin.int_param2 = 25;
    // This dispatch runs to its end while the outer handler is still working. The outer event
    // carries 3 and 7, the inner one 5 and 25; with one shared record, `seen` would end up with 5
    // and 25.
    bus->DispatchUIEvent(enUIEventID::Data_PlayerCoin_Changed, coin);
    // Copied after the nested dispatch on purpose: a copy taken before it would not show whether
    // the record was overwritten.
    seen = e.m_eventParams;
    seenId = e.m_eventID;
  });
  bus->AddUIEventListener(enUIEventID::Data_PlayerCoin_Changed, inner);
  bus->AddUIEventListener(enUIEventID::UI_Game_Completed, outer);
  stUIEventParams done;
  done.int_param1 = 3;
  done.int_param2 = 7;
  done.bool_param1 = true;
  done.gameType = GameType::FILL;
  bus->DispatchUIEvent(enUIEventID::UI_Game_Completed, done);
  EXPECT_EQ(innerCoins, 25);
  EXPECT_EQ(seenId, enUIEventID::UI_Game_Completed);
  EXPECT_EQ(seen.int_param1, 3);
  EXPECT_EQ(seen.int_param2, 7);
  EXPECT_EQ(seen.gameType, GameType::FILL);
  // At the deepest point the outer and the inner record are in use together, so the pool has grown
  // to two.
  EXPECT_EQ(bus->poolSize(), 2u);
}

TEST_F(EventBusTest, ThrowingHandlerStopsThatDispatchOnlyAndIsLogged) {
  Listener after{&calls, "after"};
  int thrown = 0;
  bus->AddUIEventListener(enUIEventID::UI_Game_Reset, OUIEventManager::OnUIEventHandler::Keyed(this, 1, [&](OUIEvent&) {
                            ++thrown;
                            throw std::runtime_error("boom");
                          }));
  bus->AddUIEventListener(enUIEventID::UI_Game_Reset, after.Handler());
  bus->DispatchUIEvent(enUIEventID::UI_Game_Reset);
  // The exception ends inside the dispatch: it does not reach the test, and the handler behind the
  // throwing one is skipped.
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(engine::Log::CapturedContains("dispatchUIEvent failure:UI_Game_Reset    boom"));
  bus->DispatchUIEvent(enUIEventID::UI_Game_Reset);
  // A handler that throws stays registered, so the second dispatch calls it again.
  EXPECT_EQ(thrown, 2);
  EXPECT_TRUE(calls.empty());
}

TEST_F(EventBusTest, ParameterlessDispatchGetsAClearedRecord) {
  stUIEventParams got;
  bus->AddUIEventListener(enUIEventID::UI_Game_Hint,
                          OUIEventManager::OnUIEventHandler::Keyed(this, 1, [&](OUIEvent& e) { got = e.m_eventParams; }));
  stUIEventParams p;
  // Fills a record first. If it were handed out again without clearing, the dispatch without
  // parameters would still show 99 and FILL.
  p.int_param1 = 99;
  p.str_gameType = "FILL";
  bus->DispatchUIEvent(enUIEventID::UI_Game_Hint, p);
  EXPECT_EQ(got.int_param1, 99);
  bus->DispatchUIEvent(enUIEventID::UI_Game_Hint);
  EXPECT_EQ(got.int_param1, 0);
  EXPECT_EQ(got.str_gameType, "");
}

TEST_F(EventBusTest, OutOfRangeIdsAreLoggedAndIgnored) {
  Listener a{&calls, "A"};
  // MAX_Tag itself is out of range, so the upper bound is exclusive; -3 probes the lower bound.
  bus->AddUIEventListener(enUIEventID::MAX_Tag, a.Handler());
  bus->AddUIEventListener(static_cast<enUIEventID>(-3), a.Handler());
  bus->DispatchUIEvent(enUIEventID::MAX_Tag);
  bus->RemoveUIEventListener(static_cast<enUIEventID>(400), a.Handler());
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(engine::Log::CapturedContains("event id out of range"));
  EXPECT_FALSE(bus->HasUIEventListener(enUIEventID::MAX_Tag));
}

TEST_F(EventBusTest, HintButtonHelperAndDelayedUndoButton) {
  engine::Engine eng;
  bool enabled = false;
  int undo = 0;
  bus->AddUIEventListener(enUIEventID::UI_Set_GameHitButtonInteractable,
                          OUIEventManager::OnUIEventHandler::Keyed(this, 1, [&](OUIEvent& e) { enabled = e.m_eventParams.bool_param1; }));
  bus->AddUIEventListener(enUIEventID::UI_Enable_GameViewUndoButton,
                          OUIEventManager::OnUIEventHandler::Keyed(this, 2, [&](OUIEvent&) { ++undo; }));
  OUIEventHelper::SetGameHintButtonEnable(true);
  EXPECT_TRUE(enabled);
  OUIEventHelper::ShowGameUndoButton(0.5f);
  // Four steps reach 0.4 s, short of the 0.5 s delay. Two more reach 0.6 s, so the result does not
  // hang on whether a sum of about 0.5 already counts.
  for (int i = 0; i < 4; ++i) eng.Step(0.1);
  EXPECT_EQ(undo, 0);
  for (int i = 0; i < 2; ++i) eng.Step(0.1);
  EXPECT_EQ(undo, 1);
}

}  // namespace
