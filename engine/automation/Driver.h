// Drives a running engine as a player would: finds objects by path, taps and drags at their
// centres or at points of the 1080 x 1920 reference canvas, reads shown texts, writes
// screenshots and a text dump of the UI. Used by the app's --script runner and by tests.
//
// Targets: an object path "CanvasRoot/HomeView/btnPlay" (the first segment is a root
// object's name in any loaded scene or the persistent scene; when no root matches, the path
// is matched as a suffix of any active object's path), or "X,Y" on the reference canvas
// (origin top-left, as a person reads a screenshot). Input goes through engine::Input, so
// it reaches objects exactly as mouse input does. Frames are stepped at a fixed step.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace engine {

class Driver {
 public:
  // The reference canvas is 1080 wide; its height is the screen's height at that width
  // (1920 for a 9:16 screen).
  static constexpr double kReferenceWidth = 1080;

  explicit Driver(double frameStep = 1.0 / 30.0) : step_(frameStep) {}

  double frameStep() const { return step_; }
  void StepFrames(int n);
  void StepSeconds(double seconds);

  // Object lookup (see header comment). Null when absent.
  GameObject* FindTarget(const std::string& path) const;
  // Screen point (pixels, bottom-left origin) of a target; empty when it cannot be placed,
  // as for a point "X,Y" off the reference canvas (or not finite).
  std::optional<Vec2> ScreenPoint(const std::string& target, std::string* error = nullptr) const;
  // Screen point of an object's centre (rect centre under a canvas, else its position seen
  // by the first camera).
  std::optional<Vec2> CentreOf(const GameObject* obj) const;
  Vec2 ReferenceToScreen(Vec2 referenceTopLeft) const;

  // Pointer actions. Each returns false with `error` set when a target is missing.
  bool Tap(const std::string& target, std::string* error = nullptr, int button = 0);  // 1: secondary
  bool Press(const std::string& target, std::string* error = nullptr);
  bool Release(const std::string& target, std::string* error = nullptr);
  // Presses at the first target, moves through the others over `seconds` (at least one
  // frame per leg), releases at the last.
  bool Drag(const std::vector<std::string>& targets, double seconds, std::string* error = nullptr);
  void Key(const std::string& name);
  // Taps the input field at `target` (which focuses it) and types `text` into it, as the
  // keyboard would; the edit stays open (a "return" key ends it). False with `error` set when
  // the target is missing, holds no input field or the field takes no focus.
  bool Type(const std::string& target, const std::string& text, std::string* error = nullptr);

  // Shown text of an object (its text component), empty when it has none.
  std::optional<std::string> TextOf(const GameObject* obj) const;
  // Indented dump: active scene name, then every root object (UI roots first) with active
  // flag, name and shown text.
  std::string DumpUi() const;
  bool Screenshot(const std::string& path) const;

  // Optional overrides of how texts are read and rect objects placed (default: the UI
  // text component and the object's rect on screen).
  static inline std::function<std::optional<std::string>(const GameObject*)> textReader;
  static inline std::function<std::optional<Vec2>(const GameObject*)> uiCentre;

 private:
  double step_;
};

}  // namespace engine
