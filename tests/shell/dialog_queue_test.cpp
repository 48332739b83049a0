// The auto-dialog queue: priority order, one dialog per request, the state before set-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/Harness.h"
#include "shell/dialogs/DialogLogic.h"

namespace {

// Checks which offers the auto-dialog queue asks and shows, and in what order. The fake offers
// write "need:" and "show:" entries to one shared log, so the log is the exact call sequence;
// wants sets an offer's answer and shown counts its displays. Tests register offers with
// Initialize, set the flags, call DisplayDialog and compare.
struct Offer : IDiaplayDialog {
  Offer(std::string n, std::vector<std::string>& log) : name(std::move(n)), log(log) {}
  bool NeedShow() override {
    log.push_back("need:" + name);
    return wants;
  }
  bool Show() override {
    log.push_back("show:" + name);
    ++shown;
    return true;
  }
  std::string name;
  std::vector<std::string>& log;
  bool wants = false;
  int shown = 0;
};

class DialogQueue : public ::testing::Test {
 protected:
  engine::testing::TestApp app{[] {
    engine::testing::TestAppOptions o;
    o.render = false;
    return o;
  }()};
  // Declared before the offers, which keep a reference to it: members are destroyed in reverse
  // order, so the log outlives them.
  std::vector<std::string> log;
  Offer a{"a", log}, b{"b", log}, c{"c", log};
  DialogLogic* queue() { return DialogLogic::Instance(); }
};

TEST_F(DialogQueue, BeforeInitializeNothingIsAskedOrShown) {
  a.wants = true;
  queue()->DisplayDialog();
  EXPECT_FALSE(queue()->IsNeedShow());
  EXPECT_TRUE(log.empty());
}

TEST_F(DialogQueue, ShowsOnlyTheFirstOfferThatNeedsIt) {
  queue()->Initialize({&a, &b, &c});
  b.wants = true;
  c.wants = true;
  queue()->DisplayDialog();
  // The walk stops at the first yes: c also wants to show but is not even asked.
  EXPECT_EQ(log, (std::vector<std::string>{"need:a", "need:b", "show:b"}));
  EXPECT_EQ(c.shown, 0);
  // The waiting offer is shown at the next request, once the first no longer needs it.
  b.wants = false;
  log.clear();
  queue()->DisplayDialog();
  EXPECT_EQ(log, (std::vector<std::string>{"need:a", "need:b", "need:c", "show:c"}));
}

TEST_F(DialogQueue, IsNeedShowAsksWithoutShowing) {
  queue()->Initialize({&a, &b});
  EXPECT_FALSE(queue()->IsNeedShow());
  b.wants = true;
  EXPECT_TRUE(queue()->IsNeedShow());
  EXPECT_EQ(b.shown, 0);
}

TEST_F(DialogQueue, AddedOfferComesAfterTheRegisteredOnes) {
  queue()->Initialize({&a, &b});
  queue()->Add(&c);
  a.wants = true;
  c.wants = true;
  queue()->DisplayDialog();
  EXPECT_EQ(a.shown, 1);
  // One request shows one dialog, so c waits although it wants to show.
  EXPECT_EQ(c.shown, 0);
  a.wants = false;
  queue()->DisplayDialog();
  EXPECT_EQ(c.shown, 1);
}

TEST_F(DialogQueue, InitializeReplacesTheList) {
  queue()->Initialize({&a});
  queue()->Initialize({&c});
  // Both want to show, but a was registered only in the list that the second call replaced.
  a.wants = c.wants = true;
  queue()->DisplayDialog();
  EXPECT_EQ(a.shown, 0);
  EXPECT_EQ(c.shown, 1);
}

TEST_F(DialogQueue, NewFeaturesOfferNeverAsksToShow) {
  EXPECT_FALSE(NewFeaturesLogic::Instance()->NeedShow());
  EXPECT_EQ(NewFeaturesLogic::GetKey(), std::string("IS_SHOW_NEWFEATURES_") + NewFeaturesLogic::kAppVersion);
}

}  // namespace
