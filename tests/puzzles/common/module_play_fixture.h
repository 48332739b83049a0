// What the dormant modules' play fixtures share: a headless app over the real assets with the
// save, the UI events and the level flow reset, the module registered and the catalogue
// initialised with the shipped keys; a section's built-in text can be replaced by one of the
// test's own, and the pointer is driven as a player would. Everything is reset again when the
// test ends.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "data/config/GameConfig.h"
#include "data/config/LauncherSettings.h"
#include "data/config/ResponseGames.h"
#include "data/config/SectionCipher.h"
#include "data/flow/LevelManager.h"
#include "data/prefs/JsonHelper.h"
#include "data/save/GameData.h"
#include "engine/input/Input.h"
#include "engine/scene/Resources.h"
#include "engine/testing/Harness.h"
#include "framework/ClientVersion.h"
#include "framework/LogUtil.h"
#include "framework/events/UIEvent.h"
#include "tests/puzzles/common/unknown_types_guard.h"

namespace puzzletest {

// Counts the UI events `id` while it lives; `last` is the latest one's bool_param1.
struct EventCount {
  explicit EventCount(enUIEventID id) : id_(id) {
    OUIEventManager::Instance()->AddUIEventListener(
        id_, OUIEventManager::OnUIEventHandler::Keyed(this, 1, [this](OUIEvent& e) {
          ++count;
          last = e.m_eventParams.bool_param1;
        }));
  }
  ~EventCount() {
    if (OUIEventManager::HasInstance())
      OUIEventManager::Instance()->RemoveUIEventListener(
          id_, OUIEventManager::OnUIEventHandler::Keyed(this, 1, [](OUIEvent&) {}));
  }
  enUIEventID id_;
  int count = 0;
  bool last = false;
};

// Counts the completions the level flow announces.
struct Completions : EventCount {
  Completions() : EventCount(enUIEventID::UI_Game_Completed) {}
};

class ModulePlayTest : public ::testing::Test {
 protected:
  UnknownComponentTypes unknownTypes;  // first: checked after everything else has gone
  // `registerModule` registers the module; `resetModule` (when given) resets the module's own
  // level state, right after the level flow's, at the start and at the end.
  explicit ModulePlayTest(const std::function<void()>& registerModule, std::function<void()> resetModule = nullptr)
      : resetModule_(std::move(resetModule)) {
    ClientVersion::SetIsTestClient(true);
    LogUtil::ResetForTests();
    GameData::ResetForTests();
    OUIEventManager::Instance()->ResetForTests();
    LevelManager::ResetForTests();
    if (resetModule_) resetModule_();
    registerModule();
    auto settings = LauncherSettings::Load();
    EXPECT_TRUE(settings);
    if (settings) {
      key_ = settings->key;
      iv_ = settings->iv;
    }
    InitCatalogue();
  }
  ~ModulePlayTest() override {
    engine::Resources::ClearOverrides();
    Orvo::GameConfig::ResetForTests();
    LevelManager::ResetForTests();
    if (resetModule_) resetModule_();
    GameData::ResetForTests();
    ClientVersion::SetIsTestClient(false);
  }

  void InitCatalogue() {
    Orvo::GameConfig::ResetForTests();
    auto catalogue =
        JsonHelper::Parse<Orvo::ResponseGames>(engine::Resources::LoadText("json_game").value_or("null"));
    Orvo::GameConfig::Instance()->Initialize(catalogue, nullptr, iv_, key_, false);
  }

  // The built-in level text `resource` ("leveldata/<module>_<section>") becomes `text`,
  // enciphered as shipped ones are. The caller initialises the catalogue again.
  void OverrideSectionText(const std::string& resource, const std::string& text) {
    SectionCipher cipher(key_, iv_);
    engine::Resources::Override(resource, cipher.EncodeText(text));
  }

  // The pointer as a player moves it, a frame stepped after each event.
  void PressAt(engine::Vec2 at) {
    engine::Input::FeedPointerMove(at);
    engine::Input::FeedPointerDown(at);
    app.StepFrames(1);
  }
  // Moves the held pointer by `d` in `frames` even steps.
  void MoveBy(engine::Vec2 d, int frames = 3) {
    const engine::Vec2 from = engine::Input::pointerPosition();
    for (int f = 1; f <= frames; ++f) {
      engine::Input::FeedPointerMove(from + d * (static_cast<float>(f) / static_cast<float>(frames)));
      app.StepFrames(1);
    }
  }
  void Release() {
    engine::Input::FeedPointerUp(engine::Input::pointerPosition());
    app.StepFrames(1);
  }
  void Dispatch(enUIEventID id) {
    OUIEventManager::Instance()->DispatchUIEvent(id);
    app.StepFrames(1);
  }

  engine::testing::TestApp app;

 private:
  std::function<void()> resetModule_;
  std::string key_, iv_;
};

}  // namespace puzzletest
