// HonorView: the honours screen (view type HonorView, opened by HonorContext): a titled
// panel with one game progress card (GameProgressInfo) per catalogue game.
//
// Contract: on every entry the cards are made again from `cardTemplate` under `games`, one
// per game of Orvo::GameConfig::GetGames() whose type name parses, each with gameType set
// right after it is made (the card fills itself when it starts); names that are no game
// type are skipped. Closing works as in ClosableView; the cards are destroyed on exit.
// Registered as "HonorView" by RegisterShellHomeExtraComponents(). Main thread only.
#pragma once

#include "engine/core/GameObject.h"
#include "rewards/common/ClosableView.h"

class HonorView : public ClosableView {
 public:
  engine::Ref<engine::GameObject> games;
  engine::Ref<engine::GameObject> cardTemplate;

  void OnEnter(Orvo::ContextPtr context) override;
  void OnExit(Orvo::ContextPtr context) override;

  static void Describe(engine::TypeBuilder<HonorView>& t) {
    ClosableView::Describe(t);
    t.Field("games", &HonorView::games).Field("cardTemplate", &HonorView::cardTemplate);
  }
};
