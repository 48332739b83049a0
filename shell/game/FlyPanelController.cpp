/*
 * Flies coins or a single sprite across the screen on a panel that is made for one animation and
 * destroys itself at its end. The static show functions create the panel and pass on to a member
 * animation. For coins, showAnim scatters a group by jumps, and its completion starts flyAnim,
 * which collects them at endPoint and reports each arrival. The sprite animations build sequence_
 * between two shared steps, ShowOneSpriteAt and AttachSpriteCallbacks. Callbacks reach the panel
 * through a Ref, since it may be gone by then. StarAnim is independent of the panel and runs its
 * own sequences.
 */
#include "shell/game/FlyPanelController.h"

#include <cmath>
#include <exception>
#include <memory>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/scene/Template.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "framework/LogUtil.h"
#include "framework/audio/AudioManager.h"
#include "framework/ui/UIManager.h"
#include "shell/ext/UIExtension.h"
#include "shell/game/PlayerCounters.h"

using engine::GameObject;
using engine::Vec3;

namespace {
// Canvas units of one jump-height unit (the jump arcs are about a tenth of the screen high).
constexpr float kJumpUnit = 160.f;

std::string ToText(Vec3 p) {
  return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ")";
}
}  // namespace

void FlyPanelController::Describe(engine::TypeBuilder<FlyPanelController>& t) {
  t.Field("panelLevel1", &FlyPanelController::panelLevel1)
      .Field("panelLevel2", &FlyPanelController::panelLevel2)
      .Field("panelLevel3", &FlyPanelController::panelLevel3)
      .Field("goldEndPos", &FlyPanelController::goldEndPos)
      .Field("goldTabPanel", &FlyPanelController::goldTabPanel)
      .Field("goldText", &FlyPanelController::goldText)
      .Field("oneSprite", &FlyPanelController::oneSprite)
      .Field("goldInfoUI", &FlyPanelController::goldInfoUI);
}

// The upper limits are inclusive: 100 is Level_1, 101 and 1000 are Level_2, and 1001 is Level_3.
// Zero and negative numbers also give Level_1.
FlyLevel FlyPanelController::getFlyLevelByNumber(int number) {
  if (number <= 100) return FlyLevel::Level_1;
  if (number <= 1000) return FlyLevel::Level_2;
  return FlyLevel::Level_3;
}

GameObject* FlyPanelController::getLevelPanel(FlyLevel level) const {
  switch (level) {
    case FlyLevel::Level_1: return panelLevel1.get();
    case FlyLevel::Level_2: return panelLevel2.get();
    case FlyLevel::Level_3: return panelLevel3.get();
  }
  // A level outside the three groups gives null, just like a group that is not set, and callers
  // handle both the same way.
  return nullptr;
}

int FlyPanelController::getFlyObjectCount(FlyLevel level) const {
  GameObject* panel = getLevelPanel(level);
  return panel ? static_cast<int>(panel->childCount()) : 0;
}

// Returns null after logging when the template cannot be copied or its copy lacks the controller.
// In the second case the copy is destroyed, so a failed call leaves no stray object under the
// parent.
FlyPanelController* FlyPanelController::MakePanel(const char* templatePath, GameObject* parent) {
  GameObject* copy = engine::Template::Instantiate(templatePath, parent);
  FlyPanelController* panel = copy ? copy->GetComponent<FlyPanelController>() : nullptr;
  if (!panel) {
    LogUtil::LogError(std::string("FlyPanelController: cannot make ") + templatePath);
    if (copy) GameObject::Destroy(copy);
    return nullptr;
  }
  return panel;
}

namespace {
// The fly panel goes over every view: under the canvas root (so it shares the views' world
// space), as its last child, with the UI camera on its canvas.
FlyPanelController* MakeTopPanel() {
  Orvo::UIManager* ui = Orvo::UIManager::HasInstance() ? Orvo::UIManager::Instance() : nullptr;
  GameObject* root = ui ? ui->CanvasRoot() : nullptr;
  // Without a UI manager, or when it has no root, the canvas root is looked up by name in the
  // running engine. If that fails too, root stays null and is passed on as it is.
  if (!root)
    if (engine::Engine* e = engine::Engine::Current()) root = e->FindObject("CanvasRoot");
  GameObject* copy = engine::Template::Instantiate(FlyPanelController::FLY_PANEL, root);
  FlyPanelController* panel = copy ? copy->GetComponent<FlyPanelController>() : nullptr;
  if (!panel) {
    LogUtil::LogError(std::string("FlyPanelController: cannot make ") + FlyPanelController::FLY_PANEL);
    if (copy) GameObject::Destroy(copy);
    return nullptr;
  }
  copy->SetAsLastSibling();
  if (auto* canvas = copy->GetComponent<engine::ui::Canvas>())
    if (ui) canvas->worldCamera = ui->GetUICamera();
  return panel;
}
}  // namespace

// The returned pointer is good only while the animation lasts, because the panel destroys itself
// afterwards; a caller that keeps it longer needs a Ref. Null means that no panel could be made,
// and then coinCallback is never called.
FlyPanelController* FlyPanelController::showFlyAnim(int number, FlyPanelCoinCallback coinCallback, Vec3 startPoint,
                                                    Vec3 secondPoint, Vec3 endPoint) {
  FlyPanelController* panel = MakeTopPanel();
  if (panel) panel->showAnim(getFlyLevelByNumber(number), std::move(coinCallback), startPoint, secondPoint, endPoint);
  return panel;
}

FlyPanelController* FlyPanelController::showFlyAnimInTargetPanel(GameObject* parentPanel, int number,
                                                                 FlyPanelCoinCallback coinCallback, Vec3 startPoint,
                                                                 Vec3 secondPoint, Vec3 endPoint) {
  FlyPanelController* panel = MakePanel(FLY_LEVELS_PANEL, parentPanel);
  if (!panel) return nullptr;
  // With a local scale of 1 the parent's scale is the only one that applies, whatever scale the
  // copy came with.
  panel->transform().SetLocalScale({1, 1, 1});
  panel->showAnim(getFlyLevelByNumber(number), std::move(coinCallback), startPoint, secondPoint, endPoint);
  return panel;
}

FlyPanelController* FlyPanelController::showFlyAnimWithGold(Vec3 startPoint, int oriGold, int number,
                                                            FlyPanelCoinCallback coinCallback) {
  FlyPanelController* panel = MakeTopPanel();
  if (panel) panel->showAnimWithGold(startPoint, oriGold, number, std::move(coinCallback));
  return panel;
}

FlyPanelController* FlyPanelController::showFlySprite(const std::string& sprite, Vec3 fromPoint, Vec3 endPoint,
                                                      FlyPanelCallback onStart, FlyPanelCallback onFinish) {
  FlyPanelController* panel = MakeTopPanel();
  if (panel) panel->flyOneSprite(sprite, fromPoint, endPoint, std::move(onStart), std::move(onFinish));
  return panel;
}

FlyPanelController* FlyPanelController::showOneSpriteJumpAndFadeOutAnim(const std::string& sprite, Vec3 point,
                                                                        Vec3 endPoint, FlyPanelCallback onStart,
                                                                        FlyPanelCallback onFinish) {
  FlyPanelController* panel = MakeTopPanel();
  if (panel) panel->showOneSpriteJumpAndFadeOut(sprite, point, endPoint, std::move(onStart), std::move(onFinish));
  return panel;
}

// Scales the jump unit by the root canvas's factor, so arcs keep their proportion to the screen: a
// factor of 0.5 gives a height of 80. Without a canvas the factor stays 1 and the height is 160.
float FlyPanelController::JumpHeight() const {
  float scale = 1;
  if (auto* canvas = gameObject()->GetComponentInParent<engine::ui::Canvas>())
    if (auto* root = canvas->rootCanvas()) scale = root->scaleFactor();
  return kJumpUnit * scale;
}

// Moves obj on the straight line between the two points and adds height * |sin(pi * p * jumps)| to
// y. With 2 jumps the object is on the line at p = 0, 0.5 and 1 and at full height at 0.25 and
// 0.75. The linear ease makes the hops equally long.
engine::TweenRef FlyPanelController::Jump(GameObject* obj, Vec3 from, Vec3 to, float height, int jumps,
                                          float duration) {
  engine::Ref<GameObject> ref(obj);
  auto progress = std::make_shared<float>(0.f);
  return engine::Tween::To([progress] { return *progress; },
                           [ref, progress, from, to, height, jumps](float p) {
                             *progress = p;
                             // The object may be destroyed while the tween still runs; the
                             // progress is stored anyway, so the tween can run out.
                             if (!ref) return;
                             const float arc = std::fabs(std::sin(std::numbers::pi_v<float> * p * static_cast<float>(jumps)));
                             Vec3 pos{from.x + (to.x - from.x) * p, from.y + (to.y - from.y) * p + height * arc,
                                      from.z + (to.z - from.z) * p};
                             ref->transform().SetPosition(pos);
                           },
                           1.f, duration)
      ->SetEase(engine::Ease::Linear)
      ->SetTarget(obj);
}

void FlyPanelController::showAnim(FlyLevel level, FlyPanelCoinCallback coinCallback, Vec3 startPoint, Vec3 secondPoint,
                                  Vec3 endPoint_) {
  // Kept in a member because flyAnim needs it only after the jump sequence completes, when this
  // call has long returned.
  endPoint = endPoint_;
  GameObject* group = getLevelPanel(level);
  if (!group) {
    LogUtil::LogError("FlyPanelController: no coin group");
    DestroyPanel();
    return;
  }
  group->SetActive(true);
  // The group has to be placed before the loop, because the coins' layout positions are read there
  // in world space and must already include startPoint.
  group->transform().SetPosition(startPoint);
  const Vec3 offset{secondPoint.x - startPoint.x, secondPoint.y - startPoint.y, secondPoint.z - startPoint.z};
  LogUtil::Log("world position" + ToText(startPoint));

  const float height = JumpHeight();
  sequence_ = engine::Sequence::Create();
  const auto coins = group->children();
  for (size_t i = 0; i < coins.size(); ++i) {
    GameObject* coin = coins[i];
    const Vec3 layout = coin->transform().position();
    // Shifts the whole formation from startPoint to secondPoint. With startPoint.x 100,
    // secondPoint.x 300 and a coin laid out 20 to the right of the group, layout.x is 120 and
    // target.x is 320.
    const Vec3 target{layout.x + offset.x, layout.y + offset.y, layout.z + offset.z};
    coin->SetActive(true);
    const Vec3 from{startPoint.x, startPoint.y, 0};
    // The coin is moved at once because its jump starts i * 0.02 s into the sequence, coin 10 at
    // 0.2 s; until then it would stand at its layout position. This also means layout has to be
    // read before this line.
    coin->transform().SetPosition(from);
    sequence_->Insert(static_cast<float>(i) * 0.02f, Jump(coin, from, target, height, 2, JUMP_DURATION));
  }
  // Gives the scattered coins a short rest between the last landing and the collecting flight.
  sequence_->AppendInterval(0.1f);
  engine::Ref<FlyPanelController> self(this);
  sequence_->OnStart([] { AudioManager::PlayOneShot(eAudioId::coin_drop); })
      ->OnComplete([self, level, coinCallback] {
        if (self) self->flyAnim(level, coinCallback);
      })
      ->SetTarget(gameObject());
}

void FlyPanelController::flyAnim(FlyLevel level, FlyPanelCoinCallback coinCallback) {
  GameObject* group = getLevelPanel(level);
  if (!group) {
    DestroyPanel();
    return;
  }
  const Vec3 target{endPoint.x, endPoint.y, 0};
  const auto coins = group->children();
  const int count = static_cast<int>(coins.size());
  // The time from the first arrival to the last. Every flight takes FLY_DURATION, so arrivals are
  // spaced like the starts: five coins give 4 * FLY_DELAY, and one coin or none gives 0.
  const float animTime = FLY_DELAY * static_cast<float>(count - 1 > 0 ? count - 1 : 0);
  engine::Ref<FlyPanelController> self(this);

  sequence_ = engine::Sequence::Create();
  for (int i = 0; i < count; ++i) {
    GameObject* coin = coins[static_cast<size_t>(i)];
    const float at = static_cast<float>(i) * FLY_DELAY;
    sequence_->Insert(at, engine::Tween::Move(coin, target, FLY_DURATION)->SetEase(engine::Ease::OutCubic));
    engine::Ref<GameObject> coinRef(coin);
    // Runs at the moment this coin lands. The callback and the counts are captured by value,
    // because flyAnim has returned by then.
    sequence_->InsertCallback(at + FLY_DURATION, [self, coinRef, i, count, animTime, coinCallback] {
      // coinCallback is the caller's code. An exception from it is logged here and does not reach
      // the tween update, so the coins still in flight go on to report their own arrivals.
      try {
        if (coinRef) coinRef->SetActive(false);
        CoinType type = CoinType::Normal;
        if (i == 0) {
          type = CoinType::First;
          // The first arrival starts the collecting loop. Its source is kept in the panel so that
          // the fade below and OnDestroy can both reach it.
          if (self) self->audioSource = engine::Ref<engine::AudioSource>(AudioManager::PlayLoop(eAudioId::coin_collect));
        } else if (i == count - 1) {
          type = CoinType::Last;
        }
        if (coinCallback) coinCallback(type, animTime);
        // A group of one coin is also its own last coin: whoever waits for the last arrival
        // (the level-up panel) moves on.
        if (i == 0 && count == 1 && coinCallback) coinCallback(CoinType::Last, animTime);
      } catch (const std::exception& e) {
        LogUtil::LogError(std::string("FlyPanelAnim: ") + e.what());
      } catch (...) {
        LogUtil::LogError("FlyPanelAnim: unknown error");
      }
    });
  }
  // The loop sound fades out after the last arrival.
  auto volume = std::make_shared<float>(1.f);
  // Appended after the inserted flights, so it begins once the last coin has landed. The panel is
  // destroyed in the outer OnComplete, after this 0.2 s fade; destroying it at the last arrival
  // would cut the sound off.
  sequence_->Append(engine::Tween::To([volume] { return *volume; },
                                 [self, volume](float v) {
                                   *volume = v;
                                   if (self && self->audioSource) self->audioSource->volume = v;
                                 },
                                 0.f, 0.2f)
                   ->SetEase(engine::Ease::Linear)
                   ->OnComplete([self] {
                     if (self) self->stopLoopAudio();
                   }))
      ->OnComplete([self] {
        if (self) self->DestroyPanel();
      })
      ->SetTarget(gameObject());
}

// Wraps the caller's callback so that arrivals also drive the panel's own gold display. startPoint
// is passed as the second point too, which makes the offset zero: the coins spread into their
// layout around it before they fly. Without goldEndPos they gather at startPoint again.
void FlyPanelController::showAnimWithGold(Vec3 startPoint, int oriGold, int number, FlyPanelCoinCallback coinCallback) {
  if (goldTabPanel) goldTabPanel->SetActive(true);
  if (goldText) goldText->text = std::to_string(oriGold);
  const Vec3 end = goldEndPos ? goldEndPos->transform().position() : startPoint;
  engine::Ref<FlyPanelController> self(this);
  showAnim(getFlyLevelByNumber(number),
           [self, oriGold, number, coinCallback](CoinType type, float animTime) {
             if (self && self->goldText) UIExtension::DoIntValueTween(self->goldText.get(), oriGold, oriGold + number);
             // Told once, at the first arrival; animTime is then the time left until the last coin
             // lands.
             if (type == CoinType::First && self && self->goldInfoUI) self->goldInfoUI->showCoinReachAnim(animTime);
             if (coinCallback) coinCallback(type, animTime);
           },
           startPoint, startPoint, end);
}

namespace {
void ShowSprite(engine::ui::Image* image, const std::string& sprite) {
  if (!image) return;
  image->SetEnabled(true);
  image->SetSpriteName(sprite);
  // Comes after the sprite is set, since the native size is taken from the sprite the image
  // currently has.
  image->SetNativeSize();
}
}  // namespace

void FlyPanelController::flyOneSprite(const std::string& sprite, Vec3 fromPoint, Vec3 endPoint_, FlyPanelCallback onStart,
                                      FlyPanelCallback onFinish) {
  GameObject* obj = ShowOneSpriteAt(fromPoint);
  if (!obj) return;
  sequence_ = engine::Sequence::Create();
  // InExpo starts almost still and covers most of the distance near the end of the second.
  sequence_->Append(engine::Tween::Move(obj, endPoint_, 1.f)->SetEase(engine::Ease::InExpo));
  AttachSpriteCallbacks(sprite, std::move(onStart), std::move(onFinish));
}

// The first step of each sprite animation. Null means that oneSprite is not set and the panel is
// already being destroyed, so the caller has to return at once; neither of its callbacks runs
// then.
GameObject* FlyPanelController::ShowOneSpriteAt(Vec3 point) {
  if (!oneSprite) {
    DestroyPanel();
    return nullptr;
  }
  GameObject* obj = oneSprite->gameObject();
  obj->SetActive(true);
  obj->transform().SetPosition(point);
  return obj;
}

// The last step of each sprite animation; sequence_ must have been created by then. The image gets
// its sprite when the sequence starts, just before onStart. onFinish does not depend on the panel
// still existing, and it runs before DestroyPanel so that it can still use a live panel.
void FlyPanelController::AttachSpriteCallbacks(const std::string& sprite, FlyPanelCallback onStart,
                                               FlyPanelCallback onFinish) {
  engine::Ref<FlyPanelController> self(this);
  engine::Ref<engine::ui::Image> image(oneSprite);
  sequence_
      ->OnStart([image, sprite, onStart] {
        ShowSprite(image.get(), sprite);
        if (onStart) onStart();
      })
      ->OnComplete([self, onFinish] {
        if (onFinish) onFinish();
        if (self) self->DestroyPanel();
      })
      ->SetTarget(gameObject());
}

void FlyPanelController::showOneSpriteJumpAndFadeOut(const std::string& sprite, Vec3 point, Vec3 endPoint_,
                                                     FlyPanelCallback onStart, FlyPanelCallback onFinish) {
  GameObject* obj = ShowOneSpriteAt(point);
  if (!obj) return;
  engine::Ref<engine::ui::Image> image(oneSprite);
  sequence_ = engine::Sequence::Create();
  // One hop on the spot, as both ends are `point`, then a rest, then the fade. The move to
  // endPoint_.y is inserted at JUMP_DURATION + STAY_DURATION, the moment the fade begins, and has
  // the same length, so the sprite drifts while it vanishes. The x and z of endPoint_ are not
  // used.
  sequence_->Append(Jump(obj, point, point, JumpHeight(), 1, JUMP_DURATION))
      ->AppendInterval(STAY_DURATION)
      ->Append(engine::Tween::Fade([image] { return image ? image->color.a : 0.f; },
                                   [image](float a) {
                                     if (image) image->color.a = a;
                                   },
                                   0.f, FADEOUT_DURATION)
                   ->SetTarget(image.get()))
      ->Insert(JUMP_DURATION + STAY_DURATION, engine::Tween::MoveY(obj, endPoint_.y, FADEOUT_DURATION));
  AttachSpriteCallbacks(sprite, std::move(onStart), std::move(onFinish));
}

// Hops twice on the spot and rests 0.2 s. The callbacks follow the sequence, not a flight:
// firstFlyReach runs when it starts and lastFlyReach when it completes.
void FlyPanelController::showOneSprite(const std::string& sprite, Vec3 point, FlyPanelCallback firstFlyReach,
                                       FlyPanelCallback lastFlyReach) {
  GameObject* obj = ShowOneSpriteAt(point);
  if (!obj) return;
  sequence_ = engine::Sequence::Create();
  sequence_->Append(Jump(obj, point, point, JumpHeight(), 2, JUMP_DURATION))->AppendInterval(0.2f);
  AttachSpriteCallbacks(sprite, std::move(firstFlyReach), std::move(lastFlyReach));
}

// Called at the end of the fade and again from OnDestroy; clearing the Ref makes the second call
// do nothing.
void FlyPanelController::stopLoopAudio() {
  if (audioSource) AudioManager::Stop(audioSource);
  audioSource.reset();
}

// Several paths end here, and the pending check keeps the object from being destroyed twice.
void FlyPanelController::DestroyPanel() {
  if (!gameObject()->IsDestroyPending()) GameObject::Destroy(gameObject());
}

// Covers a panel destroyed before its fade has ended, whose collecting loop would otherwise play
// on.
void FlyPanelController::OnDestroy() { stopLoopAudio(); }

// ---- StarAnim ----

void StarAnim::Start() {
  engine::Ref<StarAnim> self(this);
  // Star i flies to end point i. Entries beyond the shorter list are ignored, and a pair with an
  // unset side is skipped.
  for (size_t i = 0; i < stars.size() && i < endPoints.size(); ++i) {
    engine::ui::Image* star = stars[i].get();
    GameObject* end = endPoints[i].get();
    if (!star || !end) continue;
    GameObject* obj = star->gameObject();
    engine::Ref<engine::ui::Image> image(star);
    auto seq = engine::Sequence::Create();
    // The move takes the full 0.4 s. The scale to 1 fills the first half and the fade the second,
    // so the star is gone just as it arrives.
    seq->Append(engine::Tween::Move(obj, end->transform().position(), 0.4f)->SetEase(engine::Ease::Linear))
        ->Insert(0, engine::Tween::Scale(obj, 1.f, 0.2f)->SetEase(engine::Ease::Linear))
        ->Insert(0.2f, engine::Tween::Fade([image] { return image ? image->color.a : 0.f; },
                                           [image](float a) {
                                             if (image) image->color.a = a;
                                           },
                                           0.f, 0.2f)
                           ->SetEase(engine::Ease::Linear)
                           ->SetTarget(star))
        ->OnComplete([self] {
          // The first star to finish destroys the shared object; the pending check lets the others
          // finish without destroying it again.
          if (self && !self->gameObject()->IsDestroyPending()) GameObject::Destroy(self->gameObject());
        })
        ->SetTarget(gameObject());
    sequences_.push_back(seq);
  }
}

void StarAnim::OnDestroy() {
  // Some sequences may still be active when the object goes, for instance if it is destroyed
  // before the stars arrive.
  for (auto& s : sequences_)
    if (s && s->IsActive()) s->Kill();
  sequences_.clear();
}
