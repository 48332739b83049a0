// DrawLineManager: the editor's lines, one straight line (template "View/Pipes/UILineRender")
// between the centres of two joined cells per join, with a record of each.
//
// Contract: a line matches (colour, source, destination) when it has that colour and those
// ends, or the two ends swapped whatever its colour. DrawLine answers the matching line when
// there is one, else draws a new one (thickness 5, the colour's display colour); RemoveLine
// removes the first match (logs "删线失败：a->b" when none); RemoveVertex removes the lines of
// that colour at a vertex; Clear removes every line. Main thread only.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "puzzles/fill/FillLineConnector.h"
#include "puzzles/pipes/rules/PipeBase.h"

namespace Plumber {

struct InnerConnector {
  engine::Ref<FillLineConnector> connector;
  int Source = 0;
  int Destination = 0;
  EColor eColor = EColor::White;
};

class DrawLineManager : public engine::Component {
 public:
  static DrawLineManager* Instance() { return instance_.get(); }
  static constexpr float kThickness = 5;

  const InnerConnector* DrawLine(EColor c, int source, int destination);
  const InnerConnector* GetLine(EColor c, int source, int destination) const;
  bool HasLine(EColor c, int source, int destination) const { return GetLine(c, source, destination) != nullptr; }
  bool RemoveLine(EColor c, int source, int destination);
  void RemoveVertex(EColor c, int vertex);
  const std::vector<InnerConnector>& GetInnerConnectors() const { return innerConnectors; }
  void Clear();

 protected:
  void Awake() override { instance_ = this; }
  void OnDestroy() override {
    if (instance_.get() == this) instance_.reset();
  }

 private:
  std::vector<InnerConnector> innerConnectors;
  static inline engine::Ref<DrawLineManager> instance_;
};

}  // namespace Plumber
