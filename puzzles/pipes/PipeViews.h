// The pipe board's scene components: colours (PipeColor), pieces (PipeComponent) and their
// factory (PipeManager), and the cells (PipePoint input, EmptyPipeComponent view).
//
// Contract:
// - PipeColor: listImages (every image under the object's first child, collected on the first
//   colour change) shows the piece colour; backgroundImage (the object's own image) the cell
//   background.
// - PipeComponent owns its PipePiece (the model the checker reads) and paints the piece's
//   shown colour whenever it changes. DoNextFront turns the piece one front at once and its
//   picture the short way in tweenTimes; SetCurrentFront (reset, hint) turns the picture by
//   the forward steps * -90 degrees. With checkFinished a turn asks the board for a rebuild
//   and check. SetCanClick locks or unlocks the cell input and, for an ordinary piece outside
//   a guide level, paints the cell background COLOR_WHITE (clickable) or COLOR_GRAY.
// - PipeManager makes piece views from "Prefabs/Pipes/PointPipes/Pipes (N)" (N the kind);
//   templates must have the rotating root as first child and a native size of 188 units.
// - PipePoint: the cell input. In play a click on a clickable cell plays audio_plumber_move1
//   and turns each active ordinary piece under the cell once, with the check. PipePoints is
//   the registry of live inputs: entries leave when their object is destroyed.
// - EmptyPipeComponent: the cell view with its piece and sign roots; mCaches holds the live
//   cell views (pruned on destroy).
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "puzzles/pipes/rules/PipePiece.h"

namespace Plumber {

engine::Color ToEngine(Rgba c);

class PipeColor : public engine::Component {
 public:
  std::vector<engine::Ref<engine::ui::Image>> listImages;
  engine::Ref<engine::ui::Image> backgroundImage;

  void SetColor(engine::Color c);
  void SetColor(EColor c) { SetColor(ToEngine(PipeColors::GetColor(c))); }
  void SetBackGroundColor(engine::Color c);
  static void Describe(engine::TypeBuilder<PipeColor>& t);
};

class EmptyPipeComponent;
class PipePoint;

class PipeComponent : public engine::Component, public engine::ui::IPointerClickHandler {
 public:
  static constexpr float tweenTimes = 0.5f;
  std::unique_ptr<PipePiece> piece;
  int mDefaultFront = 1;
  float lastEulerZ = 0;
  bool isTweenCompleted = true;
  engine::TweenRef tweener;
  std::function<void(PipeComponent*)> OnDoNextFrontCallback;

  BasePipe* mBasePipe() const { return piece ? piece->basePipe.get() : nullptr; }
  // Takes the logical piece; mDefaultFront = its current front.
  void SetBasePipe(std::unique_ptr<BasePipe> pipe);
  int Vertex() const { return piece ? piece->Vertex : -1; }
  void SetVertex(int v);
  EPipeType ePipeType() const { return piece ? piece->ePipeType : EPipeType::Normal; }
  void SetPipeType(EPipeType t);
  EColor eColor() const { return piece ? piece->eColor() : EColor::White; }
  void SetEColor(EColor c);

  engine::GameObject* pipeRoot() const;
  EmptyPipeComponent* ParentEpc() const;
  PipePoint* mPipePoint() const;
  void SetTestName();
  void SetFront(int front);
  void DoNextFront(bool checkFinished);
  void RotateOneTimes() { DoNextFront(true); }
  int RandomRotate(int count);
  void SetCurrentFront(int from, int to);
  void ResetFront() { SetCurrentFront(mBasePipe()->m_CurrentFront, mDefaultFront); }
  void SetFinishFront() { SetCurrentFront(mBasePipe()->m_CurrentFront, mBasePipe()->m_TargetFront); }
  void SetCanClick(bool value, bool changeColor);
  bool GetCanClick() const;
  bool tweenerFinished() const { return !tweener || isTweenCompleted; }
  int CompareTo(const PipeComponent* other) const;
  // In the editor a click on a piece that takes rays (a placed endpoint) is its cell's click.
  void OnPointerClick(engine::ui::PointerEventData& e) override;
  static PipeComponent* Of(PipePiece* p) { return p ? static_cast<PipeComponent*>(p->owner) : nullptr; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Paint();
};

class PipeManager : public engine::Component {
 public:
  static PipeManager* Instance();
  static std::string TemplatePath(int number) { return "Prefabs/Pipes/PointPipes/Pipes (" + std::to_string(number) + ")"; }
  PipeComponent* GetPipeComponent(std::unique_ptr<BasePipe> pipe);
  PipeComponent* GetPipeComponent(int pipeNumber, int front);
  PipeComponent* GetPipeComponent(const std::vector<EDirection>& directions, EPipeType type, int* front);
  bool Recyle(engine::GameObject* go);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  static inline engine::Ref<PipeManager> instance_;
};

class PipePoint : public engine::Component,
                  public engine::ui::IPointerEnterHandler,
                  public engine::ui::IPointerDownHandler,
                  public engine::ui::IPointerUpHandler,
                  public engine::ui::IPointerClickHandler,
                  public engine::ui::IPointerExitHandler {
 public:
  int Row = 0, Cell = 0, Value = 0;
  EPipeType ePipeType = EPipeType::Normal;
  EColor eColor = EColor::Blue;
  static constexpr EColor whiteColor = EColor::White;
  bool mCanClicked = true;
  engine::Ref<EmptyPipeComponent> emptyPipeComponent;

  static std::vector<PipePoint*>& PipePoints();
  static PipePoint* Find(int vertex);

  void SetValue(int row, int cell, int value) {
    Row = row;
    Cell = cell;
    Value = value;
  }
  bool CanClicked() const { return mCanClicked; }
  void SetCanClicked(bool v) { mCanClicked = v; }
  void Reset() {
    ePipeType = EPipeType::Normal;
    mCanClicked = true;
  }
  std::vector<PipeComponent*> GetPipeComponents() const;

  // In the editor, down, enter and up of the primary button draw strokes (the secondary
  // button only clicks); in play only the click acts.
  void OnPointerEnter(engine::ui::PointerEventData&) override;
  void OnPointerDown(engine::ui::PointerEventData&) override;
  void OnPointerUp(engine::ui::PointerEventData&) override;
  void OnPointerClick(engine::ui::PointerEventData& e) override;
  void OnPointerExit(engine::ui::PointerEventData&) override;
  // The play tap: what a click does on a cell of the play board.
  void Tap();
  // In the editor the cell under the pointer is shown in blue.
  void SetHighlighted(bool on);
  bool highlighted() const { return highlighted_; }

 private:
  bool highlighted_ = false;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

class EmptyPipeComponent : public engine::Component {
 public:
  engine::Ref<engine::ui::Image> image;
  engine::Color defaultColor = engine::Color::White();
  int Vertex = -1;
  engine::Ref<engine::GameObject> rectPipeRoot;
  engine::Ref<engine::GameObject> rectSignsRoot;

  static std::vector<EmptyPipeComponent*>& mCaches();
  engine::GameObject* GetPipeRoot() const { return rectPipeRoot.get(); }
  engine::GameObject* GetSignsRoot() const { return rectSignsRoot.get(); }
  bool HasPipeComponents() const;
  bool HasSigns() const;
  // A sign ("View/Pipes/PipeSign") centred in the cell; the colour is not used.
  void AddSign(EColor eColor);
  // Removes every active sign of the cell; the colour is not used.
  void RecyleSigns(EColor eColor);
  static void SetEmptiesState(bool state);
  static void Describe(engine::TypeBuilder<EmptyPipeComponent>& t);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

// Marker components: a sign on an editor cell, the copy of a piece that the editor drags.
class PipeSign : public engine::Component {};
class CloneObject : public engine::Component {};

}  // namespace Plumber
