// Coin flights report their coins' arrivals in order: first, the others, last.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/testing/Harness.h"
#include "shell/game/FlyPanelController.h"

namespace {

std::vector<CoinType> Fly(int coins) {
  engine::testing::TestApp app;
  engine::GameObject* panel = engine::GameObject::Create("flyPanel");
  auto* fly = panel->AddComponent<FlyPanelController>();
  engine::GameObject* group = engine::GameObject::Create("level1", panel);
  for (int i = 0; i < coins; ++i) engine::GameObject::Create("coin" + std::to_string(i), group);
  fly->panelLevel1 = engine::Ref<engine::GameObject>(group);
  fly->endPoint = {5, 5, 0};
  std::vector<CoinType> arrivals;
  fly->flyAnim(FlyLevel::Level_1, [&arrivals](CoinType type, float) { arrivals.push_back(type); });
  app.StepSeconds(3);
  return arrivals;
}

TEST(FlyPanelTest, ArrivalsAreReportedFirstToLastAndASingleCoinIsBoth) {
  EXPECT_EQ(Fly(3), (std::vector<CoinType>{CoinType::First, CoinType::Normal, CoinType::Last}));
  EXPECT_EQ(Fly(2), (std::vector<CoinType>{CoinType::First, CoinType::Last}));
  // The level-up panel waits for the last arrival: one coin must report it too.
  EXPECT_EQ(Fly(1), (std::vector<CoinType>{CoinType::First, CoinType::Last}));
}

}  // namespace
