// A status image: an image that switches between named sprites of a list and can look grey.
//
// Contract: Sprites lists sprite names (as the engine's sprite table resolves them; a name
// matches by its last path part, "icons/lock" answers "lock"). GetSprite(name) is the first
// listed sprite with that name, or null. SetSprite(name) overrides the image's sprite with
// GetSprite(name) unless the override already has that name; an override of none shows the
// sprite the image had when the component was created. SetGray(true) gives the image the
// grey look (`material` names the grey material of the template; the engine draws without
// materials, so the look is the image colour turned to its own luminance, alpha kept);
// SetGray(false) restores the colour it had.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Image.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Graphic.h"
#include "framework/ui/SpriteSwitch.h"

class StatuImage : public SpriteSwitch {
 public:
  std::vector<std::string> Sprites;
  engine::Ref<engine::ui::Image> img;
  std::string material;

  std::shared_ptr<const engine::Sprite> GetSprite(std::string_view spriteName) const;
  void SetSprite(std::string_view spriteName) override;
  void SetGray(bool value);
  bool isGray() const { return gray_; }
  // The overriding sprite (null when none).
  const std::shared_ptr<const engine::Sprite>& overrideSprite() const { return override_; }

  static void Describe(engine::TypeBuilder<StatuImage>& t) {
    t.Field("Sprites", &StatuImage::Sprites).Field("material", &StatuImage::material);
  }

 protected:
  void Awake() override;

 private:
  std::shared_ptr<const engine::Sprite> base_;
  std::shared_ptr<const engine::Sprite> override_;
  std::string overrideName_;
  bool gray_ = false;
  engine::Color colorBeforeGray_;
};
