// Main-thread dispatcher: work posted from any thread runs on the main thread at the start
// of a later frame (BeginFrame), never inline inside Post. Items posted while a drain runs
// wait for the next frame. Installed by the Engine; safe to Post after the engine is gone
// (the work is dropped).
#pragma once

#include <functional>

namespace engine {

class MainThread {
 public:
  static void Post(std::function<void()> work);
  // Runs what was queued before this call. Called by the engine once per frame.
  static void Drain();
  static size_t Pending();
  static void Clear();
};

}  // namespace engine
