#include "engine/render/Renderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Textures of images not drawn for this many frames are released.
constexpr uint64_t kTextureIdleFrames = 120;

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.f)); }

std::optional<SDL_Rect> ToPixelRect(const Rect& r) {
  long x0 = std::lround(r.x), y0 = std::lround(r.y);
  long x1 = std::lround(r.xMax()), y1 = std::lround(r.yMax());
  if (x1 <= x0 || y1 <= y0) return std::nullopt;
  return SDL_Rect{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
}

bool SameClip(const std::optional<SDL_Rect>& a, const std::optional<SDL_Rect>& b) {
  if (a.has_value() != b.has_value()) return false;
  if (!a) return true;
  return a->x == b->x && a->y == b->y && a->w == b->w && a->h == b->h;
}

// Common drawing over an SDL_Renderer: both backends use it, so they draw alike.
class SdlBackend : public RenderBackend {
 public:
  ~SdlBackend() override { DropTextures(); }

  void Draw(const DrawList& list, Color clear) override {
    if (!renderer_) return;
    ++frame_;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, ToByte(clear.r), ToByte(clear.g), ToByte(clear.b), ToByte(clear.a));
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

    SDL_Texture* batchTex = nullptr;
    std::optional<SDL_Rect> batchClip;
    bool batchOpen = false;
    verts_.clear();
    indices_.clear();
    auto flush = [&] {
      if (!indices_.empty()) {
        if (batchClip)
          SDL_RenderSetClipRect(renderer_, &*batchClip);
        else
          SDL_RenderSetClipRect(renderer_, nullptr);
        if (SDL_RenderGeometry(renderer_, batchTex, verts_.data(), static_cast<int>(verts_.size()), indices_.data(),
                               static_cast<int>(indices_.size())) != 0 &&
            !geometryErrorReported_) {
          geometryErrorReported_ = true;
          Log::Errorf("render: drawing triangles failed: {}", SDL_GetError());
        }
      }
      verts_.clear();
      indices_.clear();
    };

    for (const DrawCmd& cmd : list.commands()) {
      if (cmd.vertices.empty()) continue;
      SDL_Texture* tex = nullptr;
      if (cmd.image) {
        tex = TextureFor(cmd.image);
        if (!tex) continue;
      }
      std::optional<SDL_Rect> clip;
      if (cmd.clip) {
        clip = ToPixelRect(*cmd.clip);
        if (!clip) continue;  // an empty clip shows nothing
      }
      if (batchOpen && (tex != batchTex || !SameClip(clip, batchClip))) flush();
      batchOpen = true;
      batchTex = tex;
      batchClip = clip;

      const int base = static_cast<int>(verts_.size());
      const int n = static_cast<int>(cmd.vertices.size());
      if (cmd.indices.empty()) {
        for (int i = 0; i + 2 < n; i += 3)
          for (int k = 0; k < 3; ++k) indices_.push_back(base + i + k);
      } else {
        bool valid = cmd.indices.size() % 3 == 0 &&
                     std::all_of(cmd.indices.begin(), cmd.indices.end(), [n](int i) { return i >= 0 && i < n; });
        if (!valid) {
          if (!badIndicesReported_) {
            badIndicesReported_ = true;
            Log::Error("render: skipped a draw command whose indices are out of range or not whole triangles");
          }
          continue;
        }
        for (int i : cmd.indices) indices_.push_back(base + i);
      }
      for (const Vertex& v : cmd.vertices) {
        SDL_Vertex sv;
        // Whole pixels: the software rasteriser leaves one-pixel gaps between triangles that
        // share an edge at a fractional position (the seams of sliced images).
        sv.position = {std::round(v.pos.x), std::round(v.pos.y)};
        sv.color = {ToByte(v.color.r), ToByte(v.color.g), ToByte(v.color.b), ToByte(v.color.a)};
        sv.tex_coord = {v.uv.x, v.uv.y};
        verts_.push_back(sv);
      }
    }
    flush();
    SDL_RenderSetClipRect(renderer_, nullptr);
    EvictIdle();
  }

  std::shared_ptr<Image> ReadPixels() override { return ReadBack(); }

  size_t cachedTextureCount() const override { return textures_.size(); }

 protected:
  std::shared_ptr<Image> ReadBack() {
    if (!renderer_) return nullptr;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    auto img = std::make_shared<Image>(w, h);
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, img->pixels(), w * 4) != 0) {
      Log::Errorf("render: reading pixels failed: {}", SDL_GetError());
      return nullptr;
    }
    return img;
  }

  void DropTextures() {
    for (auto& [id, t] : textures_) SDL_DestroyTexture(t.tex);
    textures_.clear();
  }

  SDL_Renderer* renderer_ = nullptr;

 private:
  struct CachedTexture {
    SDL_Texture* tex = nullptr;
    std::weak_ptr<Image> image;
    uint64_t version = 0;
    int width = 0, height = 0;
    uint64_t lastUsed = 0;
  };

  SDL_Texture* TextureFor(const std::shared_ptr<Image>& img) {
    if (img->width() <= 0 || img->height() <= 0) return nullptr;
    auto it = textures_.find(img->id());
    if (it != textures_.end()) {
      CachedTexture& t = it->second;
      t.lastUsed = frame_;
      if (t.version == img->version()) return t.tex;
      if (t.width == img->width() && t.height == img->height()) {
        SDL_UpdateTexture(t.tex, nullptr, img->pixels(), img->width() * 4);
        t.version = img->version();
        return t.tex;
      }
      SDL_DestroyTexture(t.tex);
      textures_.erase(it);
    }
    SDL_Texture* tex =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, img->width(), img->height());
    if (!tex) {
      if (!textureErrorReported_) {
        textureErrorReported_ = true;
        Log::Errorf("render: cannot create a {}x{} texture: {}", img->width(), img->height(), SDL_GetError());
      }
      return nullptr;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    SDL_UpdateTexture(tex, nullptr, img->pixels(), img->width() * 4);
    textures_[img->id()] = {tex, img, img->version(), img->width(), img->height(), frame_};
    return tex;
  }

  // Releases textures whose image is gone or was not drawn recently.
  void EvictIdle() {
    for (auto it = textures_.begin(); it != textures_.end();) {
      if (it->second.image.expired() || frame_ - it->second.lastUsed > kTextureIdleFrames) {
        SDL_DestroyTexture(it->second.tex);
        it = textures_.erase(it);
      } else {
        ++it;
      }
    }
  }

  std::unordered_map<uint64_t, CachedTexture> textures_;
  std::vector<SDL_Vertex> verts_;
  std::vector<int> indices_;
  uint64_t frame_ = 0;
  bool geometryErrorReported_ = false;
  bool textureErrorReported_ = false;
  bool badIndicesReported_ = false;
};

class OffscreenBackend final : public SdlBackend {
 public:
  OffscreenBackend() = default;
  ~OffscreenBackend() override { Release(); }

  bool Create(int width, int height) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) {
      Log::Errorf("render: cannot create a {}x{} offscreen surface: {}", width, height, SDL_GetError());
      return false;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
      Log::Errorf("render: cannot create the software renderer: {}", SDL_GetError());
      SDL_FreeSurface(surface_);
      surface_ = nullptr;
      return false;
    }
    width_ = width;
    height_ = height;
    return true;
  }

  int width() const override { return width_; }
  int height() const override { return height_; }

  void Resize(int width, int height) override {
    if (width <= 0 || height <= 0 || (width == width_ && height == height_)) return;
    int oldW = width_, oldH = height_;
    Release();
    if (!Create(width, height)) Create(oldW, oldH);
  }

 private:
  void Release() {
    DropTextures();  // textures belong to the renderer
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    renderer_ = nullptr;
    surface_ = nullptr;
  }

  SDL_Surface* surface_ = nullptr;
  int width_ = 0, height_ = 0;
};

class WindowBackend final : public SdlBackend {
 public:
  ~WindowBackend() override {
    DropTextures();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  bool Create(int width, int height, const std::string& title) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      Log::Errorf("render: no display available for a window ({})", SDL_GetError());
      return false;
    }
    videoInit_ = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0)) {
      Log::Errorf("render: no display available for a window (video driver '{}')", driver);
      return false;
    }
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
      Log::Errorf("render: cannot open a window: {}", SDL_GetError());
      return false;
    }
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer_) {
      Log::Warningf("render: no accelerated renderer ({}); using the software renderer", SDL_GetError());
      renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) {
      Log::Errorf("render: cannot create a renderer for the window: {}", SDL_GetError());
      return false;
    }
    return true;
  }

  int width() const override {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
  }
  int height() const override {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
  }
  void Resize(int width, int height) override {
    if (width > 0 && height > 0) SDL_SetWindowSize(window_, width, height);
  }

  void Draw(const DrawList& list, Color clear) override {
    // Kept so that a read after Present (when the back buffer is undefined) can redraw it.
    last_ = list;
    lastClear_ = clear;
    SdlBackend::Draw(list, clear);
    presented_ = false;
  }

  std::shared_ptr<Image> ReadPixels() override {
    if (presented_) {
      SdlBackend::Draw(last_, lastClear_);
      presented_ = false;
    }
    return ReadBack();
  }

  void Present() override {
    SDL_RenderPresent(renderer_);
    presented_ = true;
  }

 private:
  SDL_Window* window_ = nullptr;
  bool videoInit_ = false;
  DrawList last_;
  Color lastClear_;
  bool presented_ = false;
};

// The installed system and the engine it is hooked into.
std::unique_ptr<RenderSystem> gSystem;
Engine* gSystemEngine = nullptr;
uint64_t gInstallSerial = 0;

}  // namespace

std::unique_ptr<RenderBackend> CreateOffscreenBackend(int width, int height) {
  if (width <= 0 || height <= 0) {
    Log::Errorf("render: invalid offscreen size {}x{}", width, height);
    return nullptr;
  }
  auto b = std::make_unique<OffscreenBackend>();
  if (!b->Create(width, height)) return nullptr;
  return b;
}

std::unique_ptr<RenderBackend> CreateWindowBackend(int width, int height, const std::string& title) {
  if (width <= 0 || height <= 0) {
    Log::Errorf("render: invalid window size {}x{}", width, height);
    return nullptr;
  }
  auto b = std::make_unique<WindowBackend>();
  if (!b->Create(width, height, title)) return nullptr;
  return b;
}

void RenderSystem::Install(std::unique_ptr<RenderBackend> backend) {
  Uninstall();
  if (!backend) {
    Log::Error("render: RenderSystem::Install needs a backend");
    return;
  }
  gSystem.reset(new RenderSystem());
  gSystem->backend_ = std::move(backend);
  const uint64_t serial = ++gInstallSerial;
  if (Engine* e = Engine::Current()) {
    gSystemEngine = e;
    gSystem->hookId_ = e->AddHook(FramePhase::Render, [] {
      if (gSystem) gSystem->RenderFrame();
    });
    // Shutdown hooks cannot be removed: this one only acts on the installation it made.
    e->AddShutdownHook([serial] {
      if (gSystem && gInstallSerial == serial) Uninstall();
    });
  }
}

void RenderSystem::Uninstall() {
  if (!gSystem) return;
  if (gSystemEngine && gSystemEngine == Engine::Current() && gSystem->hookId_) gSystemEngine->RemoveHook(gSystem->hookId_);
  gSystemEngine = nullptr;
  gSystem.reset();
}

RenderSystem* RenderSystem::Get() { return gSystem.get(); }

int RenderSystem::AddCollector(int order, Collector fn) {
  int id = nextId_++;
  collectors_.push_back({id, order, std::move(fn)});
  std::stable_sort(collectors_.begin(), collectors_.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
  return id;
}

void RenderSystem::RemoveCollector(int id) {
  collectors_.erase(std::remove_if(collectors_.begin(), collectors_.end(), [id](const Entry& e) { return e.id == id; }),
                    collectors_.end());
}

void RenderSystem::BuildAndDraw() {
  list_.Clear();
  RenderContext ctx{backend_->width(), backend_->height()};
  // A collector may add or remove collectors: iterate over a snapshot.
  std::vector<Entry> snapshot = collectors_;
  for (const Entry& e : snapshot) {
    bool stillThere = std::any_of(collectors_.begin(), collectors_.end(), [&](const Entry& c) { return c.id == e.id; });
    if (stillThere && e.fn) e.fn(ctx, list_);
  }
  backend_->Draw(list_, clear_);
}

void RenderSystem::RenderFrame() {
  if (!enabled_) return;
  BuildAndDraw();
  backend_->Present();
}

bool RenderSystem::Screenshot(const std::string& path) {
  BuildAndDraw();
  auto img = backend_->ReadPixels();
  backend_->Present();
  if (!img) {
    Log::Errorf("render: screenshot '{}' failed: no pixels", path);
    return false;
  }
  return img->SavePng(path);
}

}  // namespace engine
