// Frame rendering: collectors fill a DrawList in order, a backend draws it.
//
// RenderSystem is installed by the app or the harness with a backend. Each frame (Render
// phase) it clears the output to the clear colour, asks every collector in ascending order
// to append its commands, and hands the list to the backend. Collectors are registered by
// the engine's own systems (world cameras at order 0, UI canvases at order 100, overlay
// canvases at 200); the engine core knows none of them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "engine/render/Image.h"

namespace engine {

// Draws a DrawList into an output of a fixed pixel size.
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual int width() const = 0;
  virtual int height() const = 0;
  virtual void Resize(int width, int height) = 0;
  virtual void Draw(const DrawList& list, Color clear) = 0;
  // The last drawn frame as an image (reads back from the window when needed).
  virtual std::shared_ptr<Image> ReadPixels() = 0;
  virtual void Present() {}
  // Textures currently held for images (uploads are cached by image id and version and
  // released when an image was not drawn for 120 frames or no longer exists).
  virtual size_t cachedTextureCount() const { return 0; }
  // Scaled copies of image regions kept for reuse by a backend that composes copies itself
  // (dropped when their image is uploaded again or released, least recently used first when
  // over the limit; 64 MiB unless set). A limit of 0 keeps none.
  virtual size_t scaledCopyBytes() const { return 0; }
  virtual size_t scaledCopyCount() const { return 0; }
  virtual void SetScaledCopyLimit(size_t /*bytes*/) {}
};

// Offscreen software backend: needs no video driver or display.
std::unique_ptr<RenderBackend> CreateOffscreenBackend(int width, int height);
// Window backend over SDL2; null with a logged error when no display is available.
std::unique_ptr<RenderBackend> CreateWindowBackend(int width, int height, const std::string& title);

struct RenderContext {
  int screenWidth = 0;
  int screenHeight = 0;
  // The part of the output the Screen is drawn into (output pixels, origin top-left); the
  // whole output when empty. The rest of the output keeps the clear colour.
  Rect screenArea{};
  Rect area() const {
    return screenArea.width > 0 && screenArea.height > 0
               ? screenArea
               : Rect{0, 0, static_cast<float>(screenWidth), static_cast<float>(screenHeight)};
  }
};

class RenderSystem {
 public:
  using Collector = std::function<void(const RenderContext&, DrawList&)>;

  // Installs on the current engine (a Render hook; uninstalled when that engine shuts down);
  // replaces any earlier installation. Without a current engine nothing renders by itself:
  // call RenderFrame.
  static void Install(std::unique_ptr<RenderBackend> backend);
  static void Uninstall();
  static RenderSystem* Get();  // null when none is installed

  int AddCollector(int order, Collector fn);
  void RemoveCollector(int id);
  void SetClearColor(Color c) { clear_ = c; }
  Color clearColor() const { return clear_; }
  // Where the Screen lands in the output (see RenderContext::screenArea); empty: everywhere.
  void SetScreenArea(Rect r) { screenArea_ = r; }
  Rect screenArea() const { return screenArea_; }
  RenderBackend& backend() { return *backend_; }
  int width() const { return backend_->width(); }
  int height() const { return backend_->height(); }
  // Builds and draws one frame now (the Render hook calls this every frame).
  void RenderFrame();
  // Renders a frame now and writes it as PNG.
  bool Screenshot(const std::string& path);
  const DrawList& lastList() const { return list_; }
  // Skip drawing on frames where nothing asks for it (benchmarks, pure logic tests).
  void SetEnabled(bool on) { enabled_ = on; }

 private:
  void BuildAndDraw();

  struct Entry {
    int id;
    int order;
    Collector fn;
  };
  std::unique_ptr<RenderBackend> backend_;
  std::vector<Entry> collectors_;
  int nextId_ = 1;
  int hookId_ = 0;
  Color clear_{0, 0, 0, 1};
  Rect screenArea_{};
  DrawList list_;
  bool enabled_ = true;
};

}  // namespace engine
