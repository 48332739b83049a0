// FillLineConnector: a line connector over the UI line renderer on the same object. It holds
// an ordered list of rect objects and draws a polyline through their rectangle centres.
//
// Contract: Add appends a rect, RemoveLast drops the last one, Refresh recomputes the points
// at once (centres taken in world space and mapped into the line's own rect space, so the
// rects may live anywhere in the same canvas). The points are also recomputed every frame
// (LateUpdate), so the line follows its rects when a layout moves them; rects that were
// destroyed are skipped. The look (width, colour, caps) is the line renderer's. Main thread only.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/ui/LineRenderer.h"

class FillLineConnector : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> transforms;

  void Add(engine::GameObject* rect);
  void RemoveLast();
  void Refresh();
  size_t count() const { return transforms.size(); }
  engine::ui::UILineRenderer* line() const;

  static void Describe(engine::TypeBuilder<FillLineConnector>& t) {
    t.Field("transforms", &FillLineConnector::transforms);
  }

 protected:
  void LateUpdate() override { Refresh(); }
};
