/*
 * Connects the hint, reset, skip-guide and undo button events to virtual methods of the current
 * puzzle controller. Awake and OnDestroy build their handlers through the same factory, so the
 * keys used for removal match those that were added, and the static instance gives
 * RefreshLevelData its target.
 */
#include "data/levels/BaseGameController.h"

namespace {
enum Tag { kHint = 1, kReset, kSkipGuide, kUndo };
}

OUIEventManager::OnUIEventHandler BaseGameController::Handler(int tag) {
  // Keyed by this controller and the tag, so the same handler can be found again to remove.
  return OUIEventManager::OnUIEventHandler::Keyed(this, tag, [this, tag](OUIEvent& ev) {
    switch (tag) {
      case kHint: LevelHint(ev); break;
      case kReset: ResetLevel(ev); break;
      case kSkipGuide: SkipGuide(ev); break;
      // kUndo lands here with any tag that has no case, so a new tag without its own case would
      // act as an undo.
      default: Undo(ev); break;
    }
  });
}

void BaseGameController::Awake() {
  instance = engine::Ref<BaseGameController>(this);
  OUIEventHelper::AddHintListener(Handler(kHint));
  OUIEventHelper::AddResetListener(Handler(kReset));
  OUIEventHelper::AddSkipGuideListener(Handler(kSkipGuide));
  OUIEventHelper::AddUndoListener(Handler(kUndo));
  registered_ = true;
}

void BaseGameController::OnDestroy() {
  if (instance.get() == this) instance.reset();
  // Skips the removal when Awake never added the handlers or they are already removed.
  if (!registered_) return;
  registered_ = false;
  OUIEventHelper::RemoveHintListener(Handler(kHint));
  OUIEventHelper::RemoveResetListener(Handler(kReset));
  OUIEventHelper::RemoveSkipGuideListener(Handler(kSkipGuide));
  OUIEventHelper::RemoveUndoListener(Handler(kUndo));
}

bool BaseGameController::RefreshLevelData() {
  BaseGameController* live = instance.get();
  if (!live) return false;
  live->InitLevel();
  return true;
}
