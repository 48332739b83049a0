/*
 * Fetches the promotion reply, takes its first entry, loads that entry's picture and later shows
 * both in a dialog. Control runs from load() through the Query routine and the image loader to
 * OnImageLoadFinish, which alone sets isLoaded. Failures along this path meet in Fail, which
 * clears the flag and raises the failure event. Show() needs the flag and clears it once the
 * dialog is up, so another showing needs another load.
 */
#include "services/promotion/PromotionLoad.h"

#include "engine/net/Http.h"
#include "engine/scene/Template.h"
#include "framework/LogUtil.h"
#include "framework/ui/UIManager.h"
#include "services/promotion/PromotionDialog.h"
#include "services/promotion/PromotionRecords.h"
#include "services/promotion/PromotionUtil.h"

void PromotionLoad::load(engine::Component* component, const std::string& url) {
  isLoaded = false;
  component_ = engine::Ref<engine::Component>(component);
  // With no component there is nothing to run the routine on, so no event follows.
  if (component) engine::StartRoutine(component, Query(url));
}

void PromotionLoad::Fail(const std::string& message) {
  isLoaded = false;
  LogUtil::LogWarning("promotion: " + message);
  OnPromotionFailedToLoad.Invoke(message);
}

// The address is taken by value because the routine outlives the call that started it.
engine::Routine PromotionLoad::Query(std::string url) {
  int failures = 0;
  while (true) {
    ++queries_;
    HttpWait wait;
    engine::Http::Get(url, {}, REQUEST_TIME_OUT, wait.Callback());
    co_await wait.Done();
    const engine::HttpResponse& r = wait.state->response;
    std::shared_ptr<PromotionResult> result;
    bool failed = !r.ok();
    if (!failed) {
      try {
        result = PromotionResult::ParseResult(r.text());
        if (!result) {
          // A null reply is final and is not retried, unlike the exceptions below, which count as
          // failed attempts.
          Fail("load failed");
          co_return;
        }
        if (result->data.empty()) throw std::runtime_error("the reply has no promotion");
      } catch (const std::exception& e) {
        LogUtil::LogWarning(std::string("promotion: ") + e.what());
        failed = true;
      }
    }
    if (failed) {
      // Failures 1 and 2 send the request again at once; failure 3 reports and stops.
      if (++failures >= RETRY_COUNT) {
        Fail("load failed");
        co_return;
      }
      continue;
    }
    const PromotionInfo& first = result->data.front();
    promotionUrl_ = first.url;
    if (PromotionUtil* util = PromotionUtil::instance()) util->Gn = first.name;
    PromotionImageLoader::GetSingleton().loadImage(
        component_.get(), first.image.vertical,
        [this](const std::string& imageUrl, PromotionSprite sprite) { OnImageLoadFinish(imageUrl, std::move(sprite)); });
    co_return;
  }
}

void PromotionLoad::OnImageLoadFinish(const std::string&, PromotionSprite sprite) {
  if (!sprite) {
    Fail("load image failed");
    return;
  }
  isLoaded = true;
  promotionSprite_ = std::move(sprite);
  OnPromotionLoaded.Invoke();
}

void PromotionLoad::Show() {
  if (!isLoaded) return;
  // Over every view: a nested canvas of the view root, drawn by the UI camera.
  Orvo::UIManager* ui = Orvo::UIManager::HasInstance() ? Orvo::UIManager::Instance() : nullptr;
  engine::GameObject* root = ui ? ui->CanvasRoot() : nullptr;
  engine::GameObject* go = engine::Template::Instantiate(kDialogTemplate, root);
  if (go) go->SetAsLastSibling();
  PromotionDialog* dlg = go ? go->GetComponent<PromotionDialog>() : nullptr;
  if (!dlg) {
    LogUtil::LogError(std::string("promotion: the dialog template ") + kDialogTemplate + " could not be made");
    if (go) engine::GameObject::Destroy(go);
    // isLoaded is still true here, so a later Show() can try again with the same promotion.
    return;
  }
  promotionDlg_ = engine::Ref<PromotionDialog>(dlg);
  // Both callbacks must be set before dlg->show(), which calls OnShow itself.
  dlg->OnShow = [this] { OnPromotionOpening.Invoke(); };
  dlg->OnHide = [this] {
    // Dropped before the event, so listeners already see dialog() as null.
    promotionDlg_.reset();
    OnPromotionClosed.Invoke();
  };
  dlg->show(promotionUrl_, promotionSprite_);
  isLoaded = false;
}

void PromotionLoad::Hide() {
  if (PromotionDialog* dlg = promotionDlg_.get()) dlg->close();
  promotionDlg_.reset();
}
