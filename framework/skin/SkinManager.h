// Night mode: the stored day/night switch, its change event and the components that recolour
// template objects with it.
//
// Contract:
// - SkinManager (component singleton kept across scenes): isNightMode() reads the
//   preference flag "KEY_NIGHT_MODE" (false when absent). changeNightMode(v) stores the flag
//   and then raises OnSkinChangedEvent; onChangeNightMode() raises it without storing.
//   RegisterEvent / UnRegisterEvent add or remove one handler (a handler is held at most
//   once; adding it again moves it to the end); both do nothing while the app quits or when
//   no engine runs.
// - Skin components (SkinCameraColor, SkinImageColor, SkinTextColor, SkinImage) register
//   their UpdateColor with SkinManager when their object is first active, unregister when
//   destroyed, and run UpdateColor on every enable and every change event. The colour
//   components set the target's colour to the entry of colorKey in their class's night or
//   day table; a key missing from the table is a template fault: logged (error, once per
//   component and key) and the colour is left as it is. SkinImage shows nightImage or
//   mormalImage of its SkinImageConfig (sprite names); no config or an empty name leaves
//   the sprite. A missing target (no camera, image or text on the object) is logged once.
// - SkinGraphicColor (for marks, icons and cells the key tables do not cover): the target
//   graphic (image or text) takes dayColor or nightColor, RRGGBBAA hex given in the template;
//   a colour that cannot be read is a template fault (logged once, colour left as it is).
// - Template fields: colour components {"colorKey": "BIG_BG"}; SkinGraphicColor
//   {"dayColor": "474B4FFF", "nightColor": "FFFFFFFF"}; SkinImage {"image":
//   {"mormalImage": "...", "nightImage": "..."}} or a resource path of such a JSON asset.
// Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/world/Camera.h"
#include "framework/Singleton.h"
#include "framework/core/Delegate.h"

class SkinManager : public MonoSingleton<SkinManager> {
 public:
  using Handler = Orvo::Delegate<void()>;

  Orvo::MulticastDelegate<void()> OnSkinChangedEvent;

  static bool isNightMode();
  void changeNightMode(bool isNightMode);
  void onChangeNightMode();
  static void RegisterEvent(const Handler& action);
  static void UnRegisterEvent(const Handler& action);
};

// The common part of the skin components: registration with SkinManager and the refresh on
// enable.
class SkinComponent : public engine::Component {
 public:
  virtual void UpdateColor() = 0;

 protected:
  void Awake() override;
  void OnEnable() override { UpdateColor(); }
  void OnDestroy() override;
  SkinManager::Handler Handler();
  // Logs a template fault once per component and text.
  void Fault(const std::string& what);

 private:
  bool registered_ = false;
  std::string lastFault_;
};

using SkinColorTable = std::map<std::string, engine::Color, std::less<>>;

// A colour component: the key of its colour in its class's day and night tables.
class SkinColorComponent : public SkinComponent {
 public:
  std::string colorKey;

 protected:
  // The colour of colorKey for the current mode; false (logged) when the key is missing.
  bool Lookup(const SkinColorTable& day, const SkinColorTable& night, engine::Color& out);
};

class SkinCameraColor : public SkinColorComponent {
 public:
  static const SkinColorTable& normalColors();
  static const SkinColorTable& nightColors();
  engine::Camera* MCamera();
  void UpdateColor() override;
  static void Describe(engine::TypeBuilder<SkinCameraColor>& t) {
    t.Field("colorKey", static_cast<std::string SkinCameraColor::*>(&SkinColorComponent::colorKey));
  }

 private:
  engine::Ref<engine::Camera> mCamera;
};

class SkinImageColor : public SkinColorComponent {
 public:
  static const SkinColorTable& normalColors();
  static const SkinColorTable& nightColors();
  engine::ui::Image* MImage();
  void UpdateColor() override;
  static void Describe(engine::TypeBuilder<SkinImageColor>& t) {
    t.Field("colorKey", static_cast<std::string SkinImageColor::*>(&SkinColorComponent::colorKey));
  }

 private:
  engine::Ref<engine::ui::Image> mImage;
};

class SkinTextColor : public SkinColorComponent {
 public:
  static const SkinColorTable& normalColors();
  static const SkinColorTable& nightColors();
  engine::ui::Text* MText();
  void UpdateColor() override;
  static void Describe(engine::TypeBuilder<SkinTextColor>& t) {
    t.Field("colorKey", static_cast<std::string SkinTextColor::*>(&SkinColorComponent::colorKey));
  }

 private:
  engine::Ref<engine::ui::Text> mText;
};

// A graphic's own day and night colours.
class SkinGraphicColor : public SkinComponent {
 public:
  std::string dayColor;
  std::string nightColor;

  engine::ui::Graphic* MGraphic();
  void UpdateColor() override;
  static void Describe(engine::TypeBuilder<SkinGraphicColor>& t) {
    t.Field("dayColor", &SkinGraphicColor::dayColor).Field("nightColor", &SkinGraphicColor::nightColor);
  }

 private:
  engine::Ref<engine::ui::Graphic> mGraphic;
};

// The day and night sprites of a SkinImage.
class SkinImageConfig {
 public:
  std::string mormalImage;
  std::string nightImage;
};

class SkinImage : public SkinComponent {
 public:
  std::shared_ptr<SkinImageConfig> image;

  engine::ui::Image* MImage();
  void UpdateColor() override;
  static void Describe(engine::TypeBuilder<SkinImage>& t);

 private:
  engine::Ref<engine::ui::Image> mImage;
};
