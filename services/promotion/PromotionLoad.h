// PromotionLoad: loads the current promotion and its picture, and shows it once.
//
// Contract:
// - load(component, url): clears isLoaded and starts the query on `component`: GET url
//   (time-out REQUEST_TIME_OUT s). A transport error, a status outside 2xx, a reply that
//   does not parse, or a reply whose "data" list is empty counts as a failed attempt; after
//   RETRY_COUNT failed attempts OnPromotionFailedToLoad("load failed"). A reply that parses
//   to null stops at once with "load failed". Otherwise the first entry gives the promoted
//   page (promotionUrl) and name (PromotionUtil::Gn), and its "vertical" picture is loaded
//   (PromotionImageLoader): no picture raises OnPromotionFailedToLoad("load image
//   failed"), a picture sets isLoaded and raises OnPromotionLoaded.
// - Show(): when loaded, makes the dialog from the template "Prefabs/PromotionDialog" (under
//   the view root "CanvasRoot", above every view), wires
//   its OnShow/OnHide to OnPromotionOpening/OnPromotionClosed, shows it with the page and the
//   picture and clears isLoaded (one load is shown once). Hide(): closes the open dialog.
// Main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/time/Routine.h"
#include "engine/ui/Event.h"
#include "services/promotion/PromotionDialog.h"
#include "services/promotion/PromotionImageLoader.h"

class PromotionLoad {
 public:
  static constexpr double REQUEST_TIME_OUT = 5;
  static constexpr int RETRY_COUNT = 3;
  static constexpr const char* kDialogTemplate = "Prefabs/PromotionDialog";

  engine::Event<> OnPromotionLoaded;
  engine::Event<const std::string&> OnPromotionFailedToLoad;
  engine::Event<> OnPromotionOpening;
  engine::Event<> OnPromotionClosed;

  void load(engine::Component* component, const std::string& url);
  bool IsLoaded() const { return isLoaded; }
  void Show();
  void Hide();

  const std::string& promotionUrl() const { return promotionUrl_; }
  const PromotionSprite& promotionSprite() const { return promotionSprite_; }
  PromotionDialog* dialog() const { return promotionDlg_.get(); }
  // Query requests sent so far.
  int queries() const { return queries_; }

 private:
  engine::Routine Query(std::string url);
  void OnImageLoadFinish(const std::string& url, PromotionSprite sprite);
  void Fail(const std::string& message);

  engine::Ref<engine::Component> component_;
  bool isLoaded = false;
  std::string promotionUrl_;
  PromotionSprite promotionSprite_;
  engine::Ref<PromotionDialog> promotionDlg_;
  int queries_ = 0;
};
