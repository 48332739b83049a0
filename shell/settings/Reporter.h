// The in-game log viewer opened by the settings screen's hidden door.
//
// Contract: doShow() fills txtLog with the last kLines lines of the run's log file
// (<data folder>/kivora.log), newest last ("(no log)" when there is none to read); btnClose
// hides the viewer's object. The viewer is a root object with its own overlay canvas, made
// once from its template and then only shown or hidden.
#pragma once

#include <string>

#include "engine/scene/Registry.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

class Reporter : public engine::Component {
 public:
  static constexpr int kLines = 40;

  engine::Ref<engine::ui::Text> txtLog;
  engine::Ref<engine::ui::Button> btnClose;

  void doShow();
  // The last `lines` lines of a text, newest last.
  static std::string Tail(const std::string& text, int lines);

  static void Describe(engine::TypeBuilder<Reporter>& t) {
    t.Field("txtLog", &Reporter::txtLog).Field("btnClose", &Reporter::btnClose);
  }

 protected:
  void Awake() override;
};
