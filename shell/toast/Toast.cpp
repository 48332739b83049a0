/*
 * Shows short messages in two independent ways. Toast keeps one live box: each message replaces
 * its text and adds a delayed hide, and the last outstanding hide destroys it. Quick messages are
 * reused instead: the pool hands out an inactive copy, Init restarts its look and movement, and a
 * routine pushes it back after the delay. Both paths start from static calls that find their live
 * object through a static reference, which is cleared when that object goes away.
 */
#include "shell/toast/Toast.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Template.h"
#include "engine/time/Timers.h"
#include "engine/tween/Tween.h"
#include "engine/render/Image.h"
#include "engine/render/Shapes.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"

namespace {

// The quick message's background: a dark rounded pill (its colour is in the sprite, since the
// message tints it white while it fades).
engine::Sprite QuickMessageSprite() {
  constexpr int kRadius = 40;
  engine::Sprite pill = engine::Shapes::RoundedRect(kRadius);
  auto image = std::make_shared<engine::Image>(pill.image->width(), pill.image->height());
  const size_t n = static_cast<size_t>(image->width()) * static_cast<size_t>(image->height());
  const uint8_t* src = pill.image->pixels();
  uint8_t* dst = image->pixels();
  // Only the alpha of the rounded shape is kept, scaled by 0.88 (255 becomes 224), while the
  // colour is fixed. The result goes into a new image, so the shape's own pixels stay unchanged.
  for (size_t i = 0; i < n; ++i) {
    dst[i * 4 + 0] = 0x47;
    dst[i * 4 + 1] = 0x4B;
    dst[i * 4 + 2] = 0x4F;
    dst[i * 4 + 3] = static_cast<uint8_t>(src[i * 4 + 3] * 0.88f);
  }
  pill.image = image;
  pill.name = QuickMessageText::kBackgroundSprite;
  return pill;
}

}  // namespace

// ---- Toast ----

void Toast::showToast(const std::string& message) {
  // A toast already queued for destruction still exists but would take the new message with it, so
  // a new one is made instead.
  if (Toast* live = toast.get(); live && !live->IsDestroyPending()) {
    live->setMessage(message);
    return;
  }
  engine::GameObject* go = engine::Template::Instantiate(kTemplatePath);
  Toast* created = go ? go->GetComponentInChildren<Toast>(true) : nullptr;
  if (!created) {
    engine::Log::Error("Toast.showToast: the template \"Prefabs/Toast\" has no Toast component");
    // An instance without the component would never get a hide timer, so it is removed at once.
    if (go) engine::GameObject::Destroy(go);
    return;
  }
  toast = created;
  created->setMessage(message);
}

void Toast::setMessage(const std::string& message) {
  // Counts the hides still outstanding, one per message. With messages at 0 s and 2 s the count is
  // 2; the hide at 3 s lowers it to 1, and the one at 5 s destroys the toast.
  showTimes += 1;
  if (messageText) {
    // A message wider than the widest box wraps onto more lines inside it.
    messageText->text = message;
    // Wrapping left on by an earlier wide message is switched off first, so the width measured is
    // that of the unwrapped text.
    messageText->horizontalOverflow = engine::HorizontalWrap::Overflow;
    const bool wide = messageText->preferredWidth() > kMaxTextWidth;
    auto* limit = messageText->gameObject()->GetOrAddComponent<engine::ui::LayoutElement>();
    // The -1 replaces a cap that an earlier wide message may have left on this reused box.
    limit->preferredWidth = wide ? kMaxTextWidth : -1;
    if (wide) messageText->horizontalOverflow = engine::HorizontalWrap::Wrap;
  }
  if (rectTransform) engine::ui::LayoutRebuilder::ForceRebuildLayoutImmediate(rectTransform.get());
  engine::Invoke(this, kShowSeconds, [this] { hideMessage(); });
}

void Toast::hideMessage() {
  const int before = showTimes;
  showTimes -= 1;
  if (before == 1) {
    // Cleared only if it still points here, so a newer toast's reference is never dropped.
    if (toast.get() == this) toast.reset();
    engine::GameObject::Destroy(gameObject());
  }
}

// ---- QuickMessageTextPool ----

void QuickMessageTextPool::Awake() {
  if (QuickMessageTextPool* existing = This.get(); existing && existing != this && !existing->IsDestroyPending()) {
    // Removes just the extra component; the object it sits on stays.
    engine::GameObject::Destroy(this);
    return;
  }
  This = this;
  canvas = gameObject();
  pool.clear();
  for (int i = 0; i < kPoolSize; ++i) {
    engine::InstantiateOptions options;
    options.active = false;
    engine::GameObject* copy = engine::Template::Instantiate(path, canvas.get(), options);
    if (!copy) {
      engine::Log::Error("QuickMessageTextPool: the template \"View/Other/QuickMessageText\" does not load");
      // Copies already made remain usable; with none, the pool stays empty and messages are
      // dropped.
      break;
    }
    pool.emplace_back(copy);
  }
}

void QuickMessageTextPool::OnDestroy() {
  // A duplicate that removed itself in Awake must not clear the reference to the real pool.
  if (This.get() == this) This.reset();
}

void QuickMessageTextPool::PopQuickMessageText(const std::string& text) {
  QuickMessageTextPool* self = This.get();
  if (!self) return;
  while (!self->pool.empty()) {
    engine::Ref<engine::GameObject> object = self->pool.back();
    self->pool.pop_back();
    engine::GameObject* go = object.get();
    if (!go) continue;  // destroyed meanwhile
    // Activated before Init, which starts the movement and the return routine on this object.
    go->SetActive(true);
    if (auto* message = go->GetComponent<QuickMessageText>()) message->Init(text);
    return;
  }
}

void QuickMessageTextPool::PushQuickMessageText(engine::GameObject* object) {
  if (!object) return;
  object->SetActive(false);
  if (QuickMessageTextPool* self = This.get()) self->pool.emplace_back(object);
}

// ---- QuickMessageText ----

void QuickMessageText::Awake() {
  engine::GameObject* first = gameObject()->GetChild(0);
  img = first ? first->GetComponent<engine::ui::Image>() : nullptr;
}

void QuickMessageText::Init(const std::string& message) {
  // A background on its own canvas draws just below the message's canvas, so the label stays
  // on top of it although the background is its child.
  if (img) {
    if (auto* own = img->GetComponent<engine::ui::Canvas>(); own && own->overrideSorting) {
      if (engine::ui::Canvas* parent = gameObject()->GetComponentInParent<engine::ui::Canvas>()) {
        engine::ui::Canvas* sorting = parent;
        // Climbs to the nearest canvas that is the root or overrides sorting, and takes its layer
        // and order. If that order is 10, the background gets 9.
        while (sorting && !sorting->isRootCanvas() && !sorting->overrideSorting) {
          engine::GameObject* up = sorting->gameObject()->parent();
          sorting = up ? up->GetComponentInParent<engine::ui::Canvas>() : nullptr;
        }
        if (sorting) {
          own->sortingLayerName = sorting->sortingLayerName;
          own->sortingOrder = sorting->sortingOrder - 1;
        }
      }
    }
  }
  text = message;
  engine::Transform& rt = transform();
  rt.SetSizeWithCurrentAnchors(0, 800);
  rt.SetAnchoredPosition({0, 0});
  // A reused copy comes back faded out from its last showing, so alpha, position and size are all
  // set afresh.
  c.a = 1;
  color = c;
  if (img) img->color = c;
  engine::Tween::MoveAnchoredY(gameObject(), 100, 1);
  isInit = true;
  engine::StartRoutine(this, DelyPushToPool());
}

void QuickMessageText::Update() {
  if (!isInit) return;
  // Alpha drops by 1 per second, so it reaches about 0 when delyTime (1 s) ends and the copy is
  // pushed back.
  c.a -= engine::Time::deltaTime();
  color = c;
  if (img) img->color = c;
}

engine::Routine QuickMessageText::DelyPushToPool() {
  co_await engine::WaitSeconds(delyTime);
  QuickMessageTextPool::PushQuickMessageText(gameObject());
  // Stops Update from fading the copy until the next Init.
  isInit = false;
}

void RegisterShellToastComponents() {
  engine::ComponentRegistry::Register<Toast>("Toast");
  engine::ComponentRegistry::Register<QuickMessageTextPool>("QuickMessageTextPool");
  engine::ComponentRegistry::Register<QuickMessageText>("QuickMessageText");
  engine::Sprites::RegisterMaker(QuickMessageText::kBackgroundSprite, QuickMessageSprite);  // drawn on first use
}
