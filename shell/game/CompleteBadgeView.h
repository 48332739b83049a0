// The completion badge: congratulates the player on finishing a section.
//
// Contract: CompleteBadgeContext carries the section's display name. On entry the view shows
// "LB_COMPLETE_BADGE_TEXT" of the language property list with its "levelName" placeholder
// filled; both buttons close it (one pop per tap; handlers are attached on entry and detached
// on exit, so they are never doubled). It hides itself when its exit animation ends.
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "framework/ui/AnimateView.h"

class CompleteBadgeContext : public Orvo::BaseContext {
 public:
  explicit CompleteBadgeContext(std::string levelName)
      : Orvo::BaseContext(Orvo::UIType::CompleteBadgeView), levelName(std::move(levelName)) {}
  std::string levelName;
};

class CompleteBadgeView : public Orvo::AnimateView {
 public:
  engine::Ref<engine::ui::Text> txtContext;
  engine::Ref<engine::ui::Button> btnClose;
  engine::Ref<engine::ui::Button> btnComplete;
  std::shared_ptr<CompleteBadgeContext> mBadgeContext;

  void OnEnter(Orvo::ContextPtr context) override;
  void OnExit(Orvo::ContextPtr context) override;
  void OnExitAnimateEnd(Orvo::ContextPtr context) override;
  void Close();

  static void Describe(engine::TypeBuilder<CompleteBadgeView>& t);

 private:
  void Detach();
  int closeId_ = 0;
  int completeId_ = 0;
};
