// The visual items of a dot-line board: one dot (DotItem, with its ring, halo and shadow),
// one line (DotLineItem, a line renderer with a shadow line), the optional sprite line, the
// colour configuration (DotLineConfigs) and the marker of a crossing.
//
// Objects are built by code (Make*), with the child names "dot", "shadow", "dotCircle",
// "dotWapper" on a dot item and "shadow" on a line item. Sorting: a line draws at
// sortingOrder while active and 5 lower while inactive; its shadow one step below; dots draw
// at activeSortingOrder (inactive 5 lower), their shadows one step below.
#pragma once

#include <random>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/scene/Registry.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/world/LineRenderer.h"
#include "engine/world/SpriteRenderer.h"
#include "puzzles/lines/common/BoardCameraLayer.h"
#include "puzzles/lines/dotline/rules/DotLineTypes.h"
#include "framework/util/PlayRandom.h"

namespace DotLine {

engine::Color ToColor(const Rgba& c);
Rgba FromColor(const engine::Color& c);
engine::Vec3 V3(Vec2f v);
Vec2f V2(engine::Vec3 v);

class DotItem : public engine::Component {
 public:
  static constexpr float SCALE_ZOOM_IN = 1.4f;
  static constexpr float DURATION = 0.4f;

  engine::Ref<engine::GameObject> dot, shadow, dotCircle, dotWapper;
  float dotWapperColorAlpha = 0.3f;
  int activeSortingOrder = 20;
  engine::TweenRef dotWapperWween, dotCircleTween, dotCircleScaleOut;
  Rgba dotColor;
  bool isActive = false;
  bool HasLine = false;

  // A dot item object under `parent` (children built, all hidden).
  static DotItem* Make(engine::GameObject* parent, const std::string& name);

  void SetItemColor(const engine::Color& color);
  void SetDotEnable(bool enable);
  void RefreshShadow();
  void SetSortingOrder(int sortingOrder);
  void SetDotActive(bool active);
  void SetDotColor(const Rgba& color);
  void OverrideDotColor(bool active, const Rgba& color);
  void ResetDot();
  void ShowDotCircle();
  void HideDotCircle();
  static void ZoomInAnim(engine::GameObject* obj);
  void ZoomInDotCircle() { ZoomInAnim(dotCircle.get()); }
  void ZoomInDotWapper() { ZoomInAnim(dotWapper.get()); }
  void ShowDotWapper();
  void HideDotWapper();
  void HideDotAndWapper();
  void ShowSuccessAnim(float duration);
  void ZoomDotAnim();
  bool DotShown() const;

 private:
  engine::SpriteRenderer* R(const engine::Ref<engine::GameObject>& o) const;
};

class DotLineItem : public engine::Component {
 public:
  engine::LineRenderer* lineRenderer = nullptr;
  engine::LineRenderer* shadowRenderer = nullptr;
  int sortingOrder = 10;
  engine::Color shadowColor{0, 0, 0, 0.1f};
  engine::Vec2 shadowOffset{0.04f, -0.06f};
  engine::Vec3 startPosition, endPosition;
  Point startPoint, endPoint;
  bool isLineActive = true;
  ColorPair colorPair;

  static DotLineItem* Make(engine::GameObject* parent, const std::string& name);

  void SetLineWith(float lineWidth);
  void SetupSimpleLine(engine::Vec3 start, engine::Vec3 end, const ColorPair& pair, bool active);
  void SetLineActive(bool active);
  Rgba GetDotLineColor() const { return colorPair.GetColor(isLineActive); }
  void SetLineColor(const Rgba& color);
  void SetLineEnable(bool enabled);
  void RefreshShadowEnable();
  void SetShadowPositions(const std::vector<engine::Vec2>& positions);
  void SetLinePositions(const std::vector<engine::Vec2>& positions);
  void SwitchLine() { SetLineActive(!isLineActive); }
  void SetColorPair(const ColorPair& pair) { colorPair = pair; }
  void SetupLineColor(const ColorPair& pair, bool active) {
    colorPair = pair;
    SetLineActive(active);
  }
  void SetLinePoints(Point s, Point e) {
    startPoint = s;
    endPoint = e;
  }
  bool IsLineEnabled() const;
  int LineSortingOrder() const;
  engine::Color LineColor() const;
};

class SpriteLine : public engine::Component {
 public:
  engine::SpriteRenderer* spriteRenderer = nullptr;
  int sortingOrder = 10;
  engine::Color LineColor = engine::Color::White();
  static SpriteLine* Make(engine::GameObject* parent);
  void SetupSimpleLine(engine::Vec3 start, engine::Vec3 end, float lineWidth);
  void SetLineSortingOrder(int order);
  void SetLineColor(const engine::Color& color);
  void ShowSuccessAnim(float duration);
};

// Colour pairs and the bounce ease of the boards (defaults: the ten launcher colours, each
// with a paler mirror colour).
class DotLineConfigs : public engine::Component {
 public:
  DotLineConfigs();
  std::vector<ColorPair> colorPairs;
  bool hasBounceCurve = false;
  std::vector<int> indexArray;
  std::mt19937 random{PlayRandom::NextSeed()};

  void OnEnable() override;
  std::vector<ColorPair> RandomColor(int size);
  ColorPair RandomColor();
  static std::vector<ColorPair> DefaultPairs();
};

// On a scene's camera: the boards' world layer (9 unless the template says otherwise) is
// drawn by this camera only.
class DotLineCameraLayer : public LineCommon::BoardCameraLayer {
 public:
  static constexpr int kBoardLayer = 9;
  DotLineCameraLayer() { layer = kBoardLayer; }
  static void Describe(engine::TypeBuilder<DotLineCameraLayer>& t) {
    t.Field("layer", static_cast<int DotLineCameraLayer::*>(&LineCommon::BoardCameraLayer::layer));
  }
};

}  // namespace DotLine
