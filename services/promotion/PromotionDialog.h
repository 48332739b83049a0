// PromotionDialog: the full-screen promotion dialog (the component of the template
// "Prefabs/PromotionDialog": an overlay canvas over the home screen with a backdrop, the
// picture "panel/image", its play button "panel/btnPlay" and the close button
// "panel/btnClose").
//
// Contract:
// - show(url, sprite): hides the banner, shows the picture, keeps url, activates the dialog,
//   calls OnShow, sets PromotionUtil's timeStamp to now (Unix ms) and posts event "1".
// - onClick() (the picture or the play button): posts "2", opens gameUrl in the system
//   browser when it is an http or https address (anything else is refused and logged),
//   closes. onCloseClick(): posts "3", closes.
// - close(): shows the banner again, calls OnHide and destroys the dialog's object.
// Main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "services/promotion/PromotionImageLoader.h"

class PromotionDialog : public engine::Component {
 public:
  engine::Ref<engine::ui::Image> image;
  engine::Ref<engine::ui::Button> btnPlay;
  engine::Ref<engine::ui::Button> btnClose;
  engine::Ref<engine::ui::Button> btnImage;
  std::string gameUrl;
  std::function<void()> OnShow;
  std::function<void()> OnHide;

  void show(const std::string& url, const PromotionSprite& sprite);
  void onClick();
  void onCloseClick();
  void close();

  static void Describe(engine::TypeBuilder<PromotionDialog>& t) {
    t.Field("image", &PromotionDialog::image)
        .Field("btnPlay", &PromotionDialog::btnPlay)
        .Field("btnClose", &PromotionDialog::btnClose)
        .Field("btnImage", &PromotionDialog::btnImage);
  }

 protected:
  void Awake() override;

 private:
  bool closed_ = false;
};
