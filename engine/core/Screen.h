// The output size in pixels and the safe area (the part not covered by a notch or a
// rounded corner), origin bottom-left. Set by the app from the window or offscreen size and
// by tests to simulate devices; read by cameras, canvas scalers and cut-out handling.
#pragma once

#include "engine/core/Math.h"

namespace engine {

class Screen {
 public:
  static int width() { return width_; }
  static int height() { return height_; }
  static void SetSize(int w, int h) {
    width_ = w;
    height_ = h;
    if (!safeAreaSet_) safeArea_ = {0, 0, static_cast<float>(w), static_cast<float>(h)};
  }
  static Rect safeArea() { return safeAreaSet_ ? safeArea_ : Rect{0, 0, static_cast<float>(width_), static_cast<float>(height_)}; }
  static void SetSafeArea(Rect r) { safeArea_ = r; safeAreaSet_ = true; }
  static void ClearSafeArea() { safeAreaSet_ = false; }

 private:
  static inline int width_ = 1080, height_ = 1920;
  static inline Rect safeArea_{0, 0, 1080, 1920};
  static inline bool safeAreaSet_ = false;
};

}  // namespace engine
