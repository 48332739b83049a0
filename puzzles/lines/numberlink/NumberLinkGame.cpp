/*
 * Finishes the play board's set-up: after the base set-up it copies the hint limit and enables
 * touch.
 */
#include "puzzles/lines/numberlink/NumberLinkGame.h"

namespace NumberLink {

void NumberLinkGame::Describe(engine::TypeBuilder<NumberLinkGame>& t) {
  DescribeBoard(t);
  t.Field("hintLimit", &NumberLinkGame::hintLimit);
}

void NumberLinkGame::StartHook() {
  BaseGameLevel::StartHook();
  game.hintLimit = hintLimit;
  game.gameState = GameState::Started;
}

}  // namespace NumberLink
