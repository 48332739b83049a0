// Shared fixture of the tangram play tests: a headless app over the real assets with the
// tangram module registered and the catalogue initialised, the scene "TangramLevelLoader"
// loaded on demand (optionally over a chapter text of the test's own), and pointer helpers
// that drag pieces as a player would.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/config/GameConfig.h"
#include "data/config/LauncherSettings.h"
#include "data/config/ResponseGames.h"
#include "data/config/SectionCipher.h"
#include "data/flow/LevelManager.h"
#include "data/prefs/JsonHelper.h"
#include "data/save/GameData.h"
#include "engine/input/Input.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/Harness.h"
#include "engine/world/Camera.h"
#include "framework/ClientVersion.h"
#include "framework/LogUtil.h"
#include "framework/events/UIEvent.h"
#include "puzzles/shapes/tangram/TangramAreaUtils.h"
#include "puzzles/shapes/tangram/TangramGuideManager.h"
#include "puzzles/shapes/tangram/TangramLevelLoader.h"
#include "puzzles/shapes/tangram/TangramLevelManager.h"
#include "puzzles/shapes/tangram/TangramModule.h"
#include "puzzles/shapes/tangram/TangramPieceController.h"
#include "tests/puzzles/common/module_play_fixture.h"

namespace tangramtest {

using tangram::PieceController;

class TangramPlayTest : public puzzletest::ModulePlayTest {
 protected:
  TangramPlayTest() : ModulePlayTest(&RegisterTangramModule) {
    TangramLevelLoader::completionHandler = [this] { ++completions; };
  }
  ~TangramPlayTest() override {
    TangramLevelLoader::completionHandler = nullptr;
  }

  // Replaces the built-in text of section `section` (1 or 2) with this chapter text.
  void UseChapterText(int section, const std::string& text) {
    OverrideSectionText("leveldata/tangram_" + std::to_string(section), text);
    InitCatalogue();
  }
  void UseChapter(int section, const TangramChapterData& chapter) { UseChapterText(section, tangram::ChapterText(chapter)); }

  TangramLevelLoader* Play(int section, int level) {
    LevelManager::gameType = GameType::TANGRAM;
    LevelManager::currentSection = section;
    LevelManager::currentLevel = level;
    engine::SceneManager::LoadScene("TangramLevelLoader");
    app.StepFrames(2);
    return TangramLevelLoader::instance.get();
  }

  TangramLevelLoader* loader() const { return TangramLevelLoader::instance.get(); }
  TangramAreaUtils* area() const { return TangramAreaUtils::Instance.get(); }
  PieceController* piece(size_t i) const {
    return loader() && i < loader()->controllers.size() ? loader()->controllers[i].get() : nullptr;
  }

  engine::Camera* camera() const { return area() ? area()->camera.get() : nullptr; }
  engine::Vec2 ScreenOf(engine::Vec3 world) const {
    const engine::Vec3 s = camera()->WorldToScreenPoint(world);
    return {s.x, s.y};
  }

  // Presses on the piece: at its slot's centre in the select area, else at the world point of
  // its centre cell's middle (the piece's origin), which lies in every generated piece's
  // outline only by chance - so on the board the test presses where the piece has a corner
  // triangle's sample point.
  engine::Vec3 PressPoint(const PieceController* p) const {
    if (p->isInSelectedArea()) {
      const auto& o = p->colliderSelectArea;
      const engine::Vec2 mid{(o[0].x + o[2].x) / 2, (o[0].y + o[2].y) / 2};
      const float s = p->transform().localScale().x;
      const engine::Vec3 pos = p->transform().position();
      return {pos.x + mid.x * s, pos.y + mid.y * s, 0};
    }
    const auto& d = p->getPieceData();
    const auto& v = d.vertexs;
    const auto& t = d.triangles;
    const float s = p->transform().localScale().x;
    const engine::Vec3 pos = p->transform().position();
    const float x = (v[t[0]].x + v[t[1]].x + v[t[2]].x) / 3, y = (v[t[0]].y + v[t[1]].y + v[t[2]].y) / 3;
    return {pos.x + x * s, pos.y + y * s, 0};
  }
  void Press(const PieceController* p) { PressAt(ScreenOf(PressPoint(p))); }
  // Picks the piece up, moves it so its origin lands at `world` (plus `off`) and lets go.
  void DragTo(PieceController* p, engine::Vec3 world, engine::Vec3 off = {}) {
    Press(p);
    const engine::Vec3 held = p->transform().position();
    const engine::Vec2 a = ScreenOf(held), b = ScreenOf({world.x + off.x, world.y + off.y, held.z});
    MoveBy(b - a);
    Release();
  }
  void DragHome(PieceController* p, engine::Vec3 off = {}) { DragTo(p, p->getCorrectPos(), off); }
  void Solve() {
    std::vector<PieceController*> pieces;
    for (auto& c : loader()->controllers)
      if (c && !c->isObstacle) pieces.push_back(c.get());
    for (PieceController* p : pieces) DragHome(p);
  }

  int completions = 0;
};

}  // namespace tangramtest
