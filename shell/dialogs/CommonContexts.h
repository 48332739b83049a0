// The context records of the shell's common dialogs; each names its row of the view-type
// table and carries what its view is opened with.
//
// Contract: callbacks may be empty; a view calls a callback at most once, after its exit
// animation. CompensationCoinContext carries a copy of the compensation record.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "framework/ui/BaseContext.h"
#include "services/support/CompensationManager.h"

// Owns its texts and callbacks: the constructor takes them by value and moves them in.
// GameDialogView copies the callbacks out on entry, so the context stays intact while the dialog
// runs.
class GameDialogContext : public Orvo::BaseContext {
 public:
  // Mind the argument order: both callbacks come before the two button labels, unlike the order of
  // the fields below.
  GameDialogContext(std::string _title, std::string _content, std::function<void()> _onOk,
                    std::function<void()> _onCenter, std::string _okText, std::string _centerText)
      : Orvo::BaseContext(Orvo::UIType::GameDialogView),
        title(std::move(_title)),
        content(std::move(_content)),
        okText(std::move(_okText)),
        centerText(std::move(_centerText)),
        onOk(std::move(_onOk)),
        onCenter(std::move(_onCenter)) {}
  std::string title;
  std::string content;
  std::string okText;
  std::string centerText;
  std::function<void()> onOk;
  // Also runs when the dialog exits without either button having been tapped, because the view
  // only tells OK from everything else.
  std::function<void()> onCenter;
};

class NetworkErrorContext : public Orvo::BaseContext {
 public:
  // The parameters share the field names; inside each initializer's parentheses the name means the
  // parameter, so the argument is what gets moved.
  NetworkErrorContext(std::function<void()> onConfirm, std::function<void()> onClose)
      : Orvo::BaseContext(Orvo::UIType::NetworkErrorView), onConfirm(std::move(onConfirm)), onClose(std::move(onClose)) {}
  std::function<void()> onConfirm;
  // Runs for every exit that did not come from the confirm button.
  std::function<void()> onClose;
};

class NewFeaturesContext : public Orvo::BaseContext {
 public:
  NewFeaturesContext() : Orvo::BaseContext(Orvo::UIType::NewFeaturesView) {}
};

class RateusContext : public Orvo::BaseContext {
 public:
  RateusContext() : Orvo::BaseContext(Orvo::UIType::RateusView) {}
};

class HavingFunContext : public Orvo::BaseContext {
 public:
  HavingFunContext() : Orvo::BaseContext(Orvo::UIType::HavingFunView) {}
};

class FaceboolFollowContext : public Orvo::BaseContext {
 public:
  FaceboolFollowContext() : Orvo::BaseContext(Orvo::UIType::FaceboolFollowView) {}
  // Kept in the context and not in the view, whose object is destroyed on exit; a context entered
  // a second time still remembers the tap.
  bool likeClicked = false;
};

class UserSuggestionContext : public Orvo::BaseContext {
 public:
  UserSuggestionContext() : Orvo::BaseContext(Orvo::UIType::UserSuggestionView) {}
};

class SceneLoadingContext : public Orvo::BaseContext {
 public:
  SceneLoadingContext() : Orvo::BaseContext(Orvo::UIType::SceneLoadingView) {}
};

class LauncherContext : public Orvo::BaseContext {
 public:
  LauncherContext() : Orvo::BaseContext(Orvo::UIType::LauncherView) {}
};

class CompensationCoinContext : public Orvo::BaseContext {
 public:
  CompensationCoinContext(CompensationManager::Compensation compensation,
                          std::function<void(const CompensationManager::Compensation&)> onClaim)
      : Orvo::BaseContext(Orvo::UIType::CompensationCoinView),
        compensation(std::move(compensation)),
        onClaim(std::move(onClaim)) {}
  // The num of this record is both the amount shown and the amount granted.
  CompensationManager::Compensation compensation;
  // Called from the OK handler after the coins were added, with a reference to the record above; a
  // callee that needs it later must copy it.
  std::function<void(const CompensationManager::Compensation&)> onClaim;
};
