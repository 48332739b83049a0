// The unroll-ball tile view and the sprite tables it draws from.
//
// SquareItem: a tile (a rounded square) with four children: "lineObj" (the track piece),
// "lockObj" (the lock mark), "hintObj" (a hint piece) and "holeObj" (the end tile's hole),
// drawn 2, 1, 3 and 4 sorting steps above the tile. Tiles are built by code (Make).
// ItemSpriteHelper / ItemHintSprites: the track sprites ("UnrollBall/<Kind>") and the hint
// sprites ("UnrollBall_Hint/<Kind>"), drawn by code at registration, indexed by kind - 1.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/tween/Tween.h"
#include "engine/world/SpriteRenderer.h"
#include "puzzles/lines/unroll/rules/UnrollTypes.h"

namespace UnrollBall {

// Side of the tile sprites in world units (128 px at 100 px a unit).
inline constexpr float kTileSpriteSize = 1.28f;

const char* ItemTypeName(ItemType type);

class ItemSpriteHelper {
 public:
  static ItemSpriteHelper& instance();
  std::vector<std::string> itemSprites;  // by kind - 1; "" for PlaceHolder
  // The sprite name of a kind; empty for PlaceHolder or a value outside the kinds.
  std::string GetSprite(ItemType type) const;
};

class ItemHintSprites {
 public:
  static ItemHintSprites& instance();
  std::vector<std::string> hintSprites;
  std::string GetSprite(ItemType type) const;
};

// Registers the track, hint, lock and hole sprites (once).
void RegisterUnrollBallSprites();

class SquareItem : public engine::Component {
 public:
  ItemType itemType = ItemType::PlaceHolder;
  engine::Ref<engine::GameObject> lineObj, lockObj, hintObj, holeObj;
  engine::Color startColor{0.427f, 0.839f, 0.357f, 1};  // 6DD65B
  engine::Color endColor{0.867f, 0.345f, 0.8f, 1};      // DD58CC
  engine::Color hintColor{0.867f, 0.345f, 0.8f, 1};
  engine::Color normalColor{0.902f, 0.906f, 0.914f, 1};  // E6E7E9
  engine::Color lockColor{0.784f, 0.792f, 0.8f, 1};      // C8CACC
  std::string startLockSprite = "UnrollBall/start_lock";
  bool isItemColorLocked = false;
  bool itemColorExist = false;
  engine::TweenRef hintTween;

  static void Describe(engine::TypeBuilder<SquareItem>& t);
  // A tile object under `parent`, with its children (all hidden but the tile and track).
  static SquareItem* Make(engine::GameObject* parent, const std::string& name, int sortingOrder = 10);

  void SetColor(const engine::Color& color);
  void SetItemType(ItemType type);
  void EnableLock(bool enable);
  void EnableLockForStart();
  void EnableHole();
  void ShowHint(ItemType type);
  void StartHintAnim();
  engine::Color color() const;
  bool LockShown() const { return lockObj && lockObj->activeSelf(); }

  static SquareItem* Of(engine::GameObject* obj) { return obj ? obj->GetComponent<SquareItem>() : nullptr; }
  static void SetColor(engine::GameObject* obj, const engine::Color& color);
  static void SetItemType(engine::GameObject* obj, ItemType type);
  static void EnableLock(engine::GameObject* obj, bool enable);
  static void ShowHint(engine::GameObject* obj, ItemType type);
  static void SetupStart(engine::GameObject* obj);
  static void SetupEnd(engine::GameObject* obj);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  engine::SpriteRenderer* R(const engine::Ref<engine::GameObject>& o) const;
  engine::SpriteRenderer* tile() const;
};

}  // namespace UnrollBall
