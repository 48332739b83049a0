// Input state for one frame: a single pointer (mouse or one touch) and keys.
//
// The window backend or the test driver feeds events between frames (Feed*); the engine's
// Input hook (registered by Input::Install) turns them into per-frame state at the start of
// each frame: went-down / held / went-up for keys and the pointer. Pointer positions are in
// screen pixels with the origin at the bottom-left. With multi-touch off (the default for
// the app) only the first finger counts; the mouse is always one pointer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class Key { Unknown, Escape, Return, Space, Backspace, Tab, Left, Right, Up, Down, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z, Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9, F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, LeftCtrl, LeftAlt, Count };

Key KeyFromName(std::string_view name);  // "escape", "return", "a", "f1", "left ctrl", ... (case-insensitive)
const char* KeyName(Key k);

class Input {
 public:
  // Feeding (between frames).
  static void FeedPointerMove(Vec2 screen);
  // button: 0 the primary (left) button or a touch, 1 the secondary (right) button.
  static void FeedPointerDown(Vec2 screen, int button = 0);
  static void FeedPointerUp(Vec2 screen, int button = 0);
  static void FeedKeyDown(Key k);
  static void FeedKeyUp(Key k);
  static void FeedText(std::string utf8);  // typed text for input fields

  // Per-frame state.
  static bool GetKeyDown(Key k);
  static bool GetKey(Key k);
  static bool GetKeyUp(Key k);
  static bool pointerDown() { return pointerDownThisFrame_; }
  static bool pointerHeld() { return pointerHeld_; }
  static bool pointerUp() { return pointerUpThisFrame_; }
  static Vec2 pointerPosition() { return pointerPos_; }
  // The secondary button moves the same pointer; its down/held/up are kept apart so that
  // code polling the primary button never sees it. pointerButton() is the button of the
  // latest press (0 primary, 1 secondary).
  static bool secondaryDown() { return secondaryDownThisFrame_; }
  static bool secondaryHeld() { return secondaryHeld_; }
  static bool secondaryUp() { return secondaryUpThisFrame_; }
  static int pointerButton() { return pointerButton_; }
  // Every position the pointer passed through since the last frame, in order (a fast move
  // between frames is reported with its intermediate samples).
  static const std::vector<Vec2>& pointerPath() { return pointerPath_; }
  static const std::string& typedText() { return typedText_; }
  static bool multiTouchEnabled() { return multiTouch_; }
  static void SetMultiTouchEnabled(bool on) { multiTouch_ = on; }

  // Applies queued events; called by the engine's Input phase.
  static void BeginFrame();
  static void Reset();

 private:
  struct Event {
    enum Kind { Move, Down, Up, KeyDown, KeyUp, Text } kind;
    Vec2 pos;
    Key key = Key::Unknown;
    std::string text;
    int button = 0;
  };
  static inline std::vector<Event> queue_;
  static inline bool keysHeld_[static_cast<int>(Key::Count)] = {};
  static inline bool keysDown_[static_cast<int>(Key::Count)] = {};
  static inline bool keysUp_[static_cast<int>(Key::Count)] = {};
  static inline bool pointerHeld_ = false, pointerDownThisFrame_ = false, pointerUpThisFrame_ = false;
  static inline bool secondaryHeld_ = false, secondaryDownThisFrame_ = false, secondaryUpThisFrame_ = false;
  static inline int pointerButton_ = 0;
  static inline Vec2 pointerPos_{};
  static inline std::vector<Vec2> pointerPath_;
  static inline std::string typedText_;
  static inline bool multiTouch_ = false;
};

}  // namespace engine
