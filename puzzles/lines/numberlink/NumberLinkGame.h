// NumberLinkGame: the play board component over NumberLink::PlayBoard. Touch reaches the
// board only while the level is Started; the controller binds the model's successEvent and
// gameMesssageEvent.
#pragma once

#include <memory>

#include "puzzles/lines/numberlink/NumberLinkBaseGameLevel.h"
#include "puzzles/lines/numberlink/rules/NumberLinkPlay.h"

namespace NumberLink {

class NumberLinkGame : public BaseGameLevel {
 public:
  PlayBoard game;
  int hintLimit = 2;

  Board& board() override { return game; }
  static void Describe(engine::TypeBuilder<NumberLinkGame>& t);

  void SetLevelData(std::shared_ptr<NumberLinkLevel> level) { game.SetLevelData(std::move(level)); }
  bool ResetLevel() { return game.ResetLevel(); }
  int ShowHint() { return game.ShowHint(); }
  void SaveHint() { game.SaveHint(); }
  void RestoreHint() { game.RestoreHint(); }

 protected:
  void StartHook() override;
  bool TouchEnabled() override { return game.gameState == GameState::Started; }
};

}  // namespace NumberLink
