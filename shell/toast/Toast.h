// Short on-screen messages: the toast box and the pool of floating quick messages.
//
// Contract:
// - Toast.showToast(message) shows the latest message in the one live toast, made from the
//   template "Prefabs/Toast" (a root of the active scene) when none is live. Every message
//   extends the toast's life: it disappears (its object is destroyed) 3 s of game time after
//   the latest call; only the latest text is visible. The toast draws above every view (the
//   views' sorting layer); a message wider than kMaxTextWidth wraps. A toast destroyed with its scene is
//   simply made again by the next call.
// - QuickMessageTextPool: the first pool component of a run becomes `This` and makes five
//   inactive copies of "View/Other/QuickMessageText" under its own object; a second pool
//   component removes itself. PopQuickMessageText(text) shows one free message (dropped when
//   all five are showing); each message starts at the pool's centre, rises 100 units and
//   fades out within 1 s, then returns to the pool inactive.
// Registration: RegisterShellToastComponents() registers "Toast", "QuickMessageTextPool" and
// "QuickMessageText" and the quick message's background sprite "ui/quickmsg_bg" (idempotent;
// the engine's UI types must be registered first).
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/time/Routine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

class Toast : public engine::Component {
 public:
  static constexpr const char* kTemplatePath = "Prefabs/Toast";
  static constexpr float kShowSeconds = 3.f;
  // The widest text line of the box (reference units); longer messages wrap.
  static constexpr float kMaxTextWidth = 860.f;

  engine::Ref<engine::ui::Text> messageText;
  engine::Ref<engine::GameObject> rectTransform;
  int showTimes = 0;

  static inline engine::Ref<Toast> toast;

  static void showToast(const std::string& message);
  void setMessage(const std::string& message);
  void hideMessage();

  static void Describe(engine::TypeBuilder<Toast>& t) {
    t.Field("messageText", &Toast::messageText).Field("rectTransform", &Toast::rectTransform);
  }
};

class QuickMessageText;

class QuickMessageTextPool : public engine::Component {
 public:
  static constexpr const char* path = "View/Other/QuickMessageText";
  static constexpr int kPoolSize = 5;

  static inline engine::Ref<QuickMessageTextPool> This;
  std::vector<engine::Ref<engine::GameObject>> pool;  // a stack: the back is popped first
  engine::Ref<engine::GameObject> canvas;

  static void PopQuickMessageText(const std::string& text);
  static void PushQuickMessageText(engine::GameObject* object);
  size_t freeCount() const { return pool.size(); }

 protected:
  void Awake() override;
  void OnDestroy() override;
};

class QuickMessageText : public engine::ui::Text {
 public:
  static constexpr float delyTime = 1.0f;
  static constexpr const char* kBackgroundSprite = "ui/quickmsg_bg";

  engine::Color c = engine::Color::White();
  bool isInit = false;
  engine::Ref<engine::ui::Image> img;

  void Init(const std::string& text);

  static void Describe(engine::TypeBuilder<QuickMessageText>& t) { t.Inherit<engine::ui::Text>(); }

 protected:
  void Awake() override;
  void Update() override;

 private:
  engine::Routine DelyPushToPool();
};

void RegisterShellToastComponents();
