/*
 * Builds one tween sequence that makes a reward picture jump, holds it, then lifts and fades it
 * together with its caption. Play records the resting positions and colours up front, and the
 * completion callback puts them back so the same objects can be used again. A missing picture is
 * replaced by intervals of equal length, which keeps the run at 2.5 s.
 */
#include "rewards/common/OneSpritePresentation.h"

#include "engine/tween/Tween.h"
#include "framework/audio/AudioManager.h"

namespace OneSpritePresentation {

engine::SequenceRef Play(engine::Object* owner, engine::GameObject* panel, engine::ui::Image* image,
                         engine::ui::Text* caption, engine::GameObject* endPos, const std::string& sprite,
                         std::function<void()> onEnd) {
  // The callbacks run long after Play returns, so they hold Refs and test them in case an object
  // has been destroyed.
  engine::Ref<engine::GameObject> panelRef(panel);
  engine::Ref<engine::ui::Image> img(image);
  engine::Ref<engine::ui::Text> des(caption);
  if (panel) panel->SetActive(true);
  engine::GameObject* picture = image ? image->gameObject() : nullptr;
  engine::GameObject* words = caption ? caption->gameObject() : nullptr;
  // Taken as the resting state to restore, so an earlier run on the same objects must have
  // finished before this is read.
  const engine::Vec3 picturePos = picture ? picture->transform().localPosition() : engine::Vec3{};
  const engine::Vec3 captionPos = words ? words->transform().localPosition() : engine::Vec3{};
  const engine::Color pictureColor = image ? image->color : engine::Color::White();
  const engine::Color captionColor = caption ? caption->color : engine::Color::White();
  // The end position's height in the picture's parent space.
  float endY = picturePos.y;
  if (picture && endPos) {
    const engine::Vec3 world = endPos->transform().position();
    // The tweens work in local space, so the world height is converted through the picture's
    // parent; without a parent the two are the same.
    endY = picture->parent() ? picture->parent()->transform().InverseTransformPoint(engine::Vec2{world.x, world.y}).y
                             : world.y;
  }
  // The caption travels this distance, not to endPos itself: a picture going from 100 to 300 gives
  // 200, which takes a caption at -50 to 150.
  const float rise = endY - picturePos.y;

  auto seq = engine::Sequence::Create();
  seq->AppendCallback([img, des, sprite] {
    if (img) {
      img->SetEnabled(true);
      img->gameObject()->SetActive(true);
      img->SetSpriteName(sprite);
      img->SetNativeSize();
    }
    if (des) des->gameObject()->transform().SetLocalScale({0, 0, 1});
    AudioManager::PlayOneShot(eAudioId::get_tool_reward);
  });
  if (picture) {
    // One jump in place: up with a slowing ease, down with a quickening one.
    seq->Append(engine::Tween::MoveLocalY(picture, picturePos.y + kOneSpriteJumpHeight, kJumpSeconds * 0.5f)
                    ->SetEase(engine::Ease::OutQuad));
    seq->Append(engine::Tween::MoveLocalY(picture, picturePos.y, kJumpSeconds * 0.5f)->SetEase(engine::Ease::InQuad));
  } else {
    seq->AppendInterval(kJumpSeconds);
  }
  seq->AppendInterval(kHoldSeconds);
  if (img) {
    seq->Append(engine::Tween::Fade([img] { return img ? img->color.a : 0.f; },
                                    [img](float a) {
                                      if (img) img->color.a = a;
                                    },
                                    0.f, kFadeSeconds));
  } else {
    seq->AppendInterval(kFadeSeconds);
  }
  // 0.25 + 2 = 2.25 s, when the picture's appended fade starts. The tweens inserted here run
  // beside it and also end at 2.5 s, so they add no length.
  const float at = kJumpSeconds + kHoldSeconds;
  if (picture) seq->Insert(at, engine::Tween::MoveLocalY(picture, endY, kFadeSeconds));
  if (words) {
    seq->Insert(0, engine::Tween::Scale(words, 1.f, kJumpSeconds));
    seq->Insert(at, engine::Tween::MoveLocalY(words, captionPos.y + rise, kFadeSeconds));
    seq->Insert(at, engine::Tween::Fade([des] { return des ? des->color.a : 0.f; },
                                        [des](float a) {
                                          if (des) des->color.a = a;
                                        },
                                        0.f, kFadeSeconds));
  }
  seq->OnComplete([panelRef, img, des, picturePos, captionPos, pictureColor, captionColor, onEnd] {
    if (img) {
      img->gameObject()->transform().SetLocalPosition(picturePos);
      // Brings back the alpha that the fade took to 0; without it the next run would show an
      // invisible picture.
      img->color = pictureColor;
    }
    if (des) {
      des->gameObject()->transform().SetLocalPosition(captionPos);
      des->color = captionColor;
      des->gameObject()->transform().SetLocalScale({0, 0, 1});
    }
    if (panelRef) panelRef->SetActive(false);
    // Runs last, so it finds everything restored and the panel hidden.
    if (onEnd) onEnd();
  });
  seq->SetTarget(owner);
  return seq;
}

}  // namespace OneSpritePresentation
