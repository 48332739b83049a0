// The auto-dialog queue: offers that the system shows at calm moments (the home screen or the
// in-game frame has appeared, a dialog was closed), at most one at a time.
//
// Contract:
// - IDiaplayDialog is one offer: NeedShow() answers without side effects whether it wants
//   to be shown now; Show() opens its dialog, records what it must and answers whether it
//   opened anything.
// - DialogLogic (component singleton) keeps the ordered offers. Initialize(list) replaces
//   them; Add(offer) appends one at the lowest priority. DisplayDialog() asks the offers in
//   order and calls Show() of the first whose NeedShow() is true (its answer is not looked
//   at); nothing happens before Initialize or with an empty list. IsNeedShow() answers
//   whether any offer needs showing and shows nothing. Offers are not owned: each is a
//   component singleton that lives for the run (or an adapter over one).
// - NewFeaturesLogic: never needs showing; Show() pushes the new-feature dialog, stores
//   true under "IS_SHOW_NEWFEATURES_" + the app version and sets the save root's
//   delayed-dialog flag, answering true.
// - FacebookFollowLogic (not registered at start-up): needs showing once more than 90
//   levels are completed, while a game scene is active and before it was ever shown; Show()
//   stores "KEY_FACEBOOK_FOLLOW_SHOWN" and pushes the follow offer.
// - DialogAdapter<T> makes any class with NeedShow()/Show() (such as GamePlayTimeLogic) an
//   offer of the queue.
// Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/Singleton.h"

class IDiaplayDialog {
 public:
  virtual ~IDiaplayDialog() = default;
  virtual bool NeedShow() = 0;
  virtual bool Show() = 0;
};

class DialogLogic : public BaseMonoSingleton<DialogLogic> {
 public:
  void Initialize(std::vector<IDiaplayDialog*> dialogs);
  using BaseMonoSingleton<DialogLogic>::Initialize;
  void Add(IDiaplayDialog* priorityDialog);
  void DisplayDialog();
  bool IsNeedShow();

  bool initialized() const { return initialized_; }
  const std::vector<IDiaplayDialog*>& dialogs() const { return mDialogs; }

 protected:
  void OnDestroy() override;

 private:
  std::vector<IDiaplayDialog*> mDialogs;
  bool initialized_ = false;
};

// An offer over any object with NeedShow()/Show(), fetched when asked (so a singleton that
// is gone reads as "nothing to show").
class DialogAdapter : public IDiaplayDialog {
 public:
  DialogAdapter(std::function<bool()> needShow, std::function<bool()> show)
      : needShow_(std::move(needShow)), show_(std::move(show)) {}
  template <class T>
  static DialogAdapter* For() {
    static DialogAdapter adapter(
        [] {
          T* t = T::Instance();
          return t && t->NeedShow();
        },
        [] {
          T* t = T::Instance();
          return t && t->Show();
        });
    return &adapter;
  }
  bool NeedShow() override { return needShow_ && needShow_(); }
  bool Show() override { return show_ && show_(); }

 private:
  std::function<bool()> needShow_;
  std::function<bool()> show_;
};

class NewFeaturesLogic : public BaseMonoSingleton<NewFeaturesLogic>, public IDiaplayDialog {
 public:
  static constexpr const char* PREFS_NEWFEATURES_KEY = "IS_SHOW_NEWFEATURES_";
  // The app's version text, one new-feature flag per version.
  static constexpr const char* kAppVersion = "1.0.0";

  bool NeedShow() override { return false; }
  bool Show() override;
  static std::string GetKey() { return std::string(PREFS_NEWFEATURES_KEY) + kAppVersion; }
};

class FacebookFollowLogic : public BaseMonoSingleton<FacebookFollowLogic>, public IDiaplayDialog {
 public:
  static constexpr const char* KEY_FACEBOOK_FOLLOW_SHOWN = "KEY_FACEBOOK_FOLLOW_SHOWN";

  bool NeedShow() override;
  bool Show() override;
};
