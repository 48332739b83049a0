// Shared fixture of the unlock, slot-machine, honours and new-player tests: the real app
// started headless to the home screen, with a scriptable rewarded video (RewardVideo hooks):
// `videoReady` answers readiness, Show records the source and answers `videoShows`; a test
// then delivers the video's events with Complete / Close.
#pragma once

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/Resources.h"

#include "framework/ui/ContextManager.h"
#include "rewards/common/DialogMask.h"
#include "rewards/unlock/RewardVideo.h"
#include "shell/toast/Toast.h"
#include "tests/shell/road_fixture.h"

namespace rewards17 {

class App : public road::App {
 protected:
  App() {
    RewardVideo::ResetForTests();
    RewardVideo::ReadyHook = [this] { return videoReady; };
    RewardVideo::ShowHook = [this](const std::string& from) {
      shown.push_back(from);
      return videoShows;
    };
  }
  ~App() override { RewardVideo::ResetForTests(); }

  template <class C, class... A>
  void Push(A&&... args) {
    Orvo::ContextManager::Instance()->Push(std::make_shared<C>(std::forward<A>(args)...));
    app.StepSeconds(0.5);
  }
  template <class T>
  static bool TopIs() {
    return Orvo::ContextManager::Instance()->IsTargetContext<T>();
  }
  static std::string ToastText() {
    return Toast::toast && Toast::toast->messageText && Toast::toast->gameObject()->activeInHierarchy()
               ? Toast::toast->messageText->text
               : "";
  }
  static void Click(const engine::Ref<engine::ui::Button>& b) {
    ASSERT_TRUE(b);
    b->onClick.Invoke();
  }
  // A dialog that has started closing: its mask fills over 0.1 s while the dialog of context
  // C is still up, then the dialog goes and home is on top.
  template <class C>
  void ExpectMaskFillsThenDialogGoes(const engine::GameObject* mask) {
    ASSERT_NE(mask, nullptr);
    EXPECT_TRUE(TopIs<C>());
    app.StepSeconds(0.05);
    const float half = DialogMask::Opacity(mask);
    EXPECT_GT(half, 0.2f);
    EXPECT_LT(half, 0.9f);
    EXPECT_TRUE(TopIs<C>());
    app.StepSeconds(0.1);
    EXPECT_FLOAT_EQ(DialogMask::Opacity(mask), 1.f);
    EXPECT_TRUE(HomeOnTop());
  }

  // Replaces a built-in JSON asset ("json_data", "json_game") by the shipped one as `edit`
  // changes it; call before StartToHome.
  static void EditAsset(const std::string& name, const std::function<void(nlohmann::ordered_json&)>& edit) {
    std::ifstream in(std::string(KIVORA_SOURCE_DIR) + "/assets/" + name + ".json");
    std::stringstream text;
    text << in.rdbuf();
    auto doc = nlohmann::ordered_json::parse(text.str());
    edit(doc);
    engine::Resources::Override(name, doc.dump());
  }
  // The catalogue with a second game (the pipe puzzle, whose level manager the factory does
  // not make) after the fill game.
  static void TwoGameCatalogue() {
    EditAsset("json_game", [](nlohmann::ordered_json& d) {
      auto second = d["games"][0];
      second["type"] = "PLUMBER";
      second["name"] = "Pipes";
      second["names"] = {{"en", "Pipes"}};
      d["games"].push_back(second);
    });
    EditAsset("Config/GlobalGameConfig", [](nlohmann::ordered_json& d) {
      d["gameTypeConfigs"].push_back({{"gameType", "PLUMBER"}, {"icon", "pipes"}, {"ktIcon", "katong-pipes"}, {"isOn", true}});
    });
  }
  // Game unlocking levels and prices ("FILL,PLUMBER" style lists).
  static void UnlockSettings(const std::string& games, const std::string& levels, const std::string& coins) {
    EditAsset("json_data", [&](nlohmann::ordered_json& d) {
      d["gameUnclock"] = {{"gameName", games}, {"unlockLevel", levels}, {"unlockCoin", coins}};
    });
  }

  bool videoReady = false;
  bool videoShows = true;
  std::vector<std::string> shown;
};

}  // namespace rewards17
