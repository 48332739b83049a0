#include "engine/render/Renderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <list>
#include <span>
#include <unordered_map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Clip.h"

namespace engine {

namespace {

// Textures of images not drawn for this many frames are released.
constexpr uint64_t kTextureIdleFrames = 120;
// Scaled copies kept for reuse, at most this many bytes of pixels in all.
constexpr size_t kScaledCopyBytes = size_t{64} << 20;
// Rows ahead whose pixels a composed rectangle fetches early.
constexpr int kPrefetchRows = 2;

// std::lround of the clamped value (NaN gives 0) without the library call: v + 0.5 is exact
// in double for 0..255, so truncating it rounds half away from zero as lround does.
uint8_t ToByte(float v) {
  const float c = Clamp01(v) * 255.f;
  return c >= 0 ? static_cast<uint8_t>(static_cast<int>(static_cast<double>(c) + 0.5)) : 0;
}

// std::round without the library call (SSE2 has no rounding instruction): the same value,
// halves away from zero; only the sign of a zero may differ.
float RoundHalfAway(float x) {
  if (!(std::fabs(x) < 8388608.f)) return x;  // whole already, or not finite
  const float t = static_cast<float>(static_cast<int>(x));  // toward zero
  const float f = x - t;                                    // exact
  return f >= 0.5f ? t + 1.f : (f <= -0.5f ? t - 1.f : t);
}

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

#if defined(__SSE2__)
// A row of a composed rectangle four pixels at a time: texels (R G B A bytes) tinted by the
// modulation when Modulate, blended "over" ARGB8888 pixels, in the same 8-bit steps as the
// scalar row of SdlBackend::ComposeRow. In 16-bit lanes (B G R A per pixel) a texel of alpha
// 0 leaves its pixel as it is and one of alpha 255 replaces it, so no lane needs a branch.

// x / 255 in each 16-bit lane, exact for 0 <= x <= 255 * 255.
inline __m128i Div255(__m128i x) {
  return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(static_cast<short>(0x8081))), 7);
}

// Two pixels: texels `s` (R G B A lanes), modulation `mod` and pixels `d` (B G R A lanes).
template <bool Modulate>
inline __m128i OverLanes(__m128i s, __m128i d, __m128i mod) {
  const __m128i c255 = _mm_set1_epi16(255);
  const __m128i alphaLanes = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
  s = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 0, 1, 2)), _MM_SHUFFLE(3, 0, 1, 2));
  if constexpr (Modulate) s = Div255(_mm_mullo_epi16(s, mod));
  const __m128i sa = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
  // The colour times its alpha, and in the alpha lane the alpha itself.
  const __m128i colour = _mm_or_si128(_mm_andnot_si128(alphaLanes, s), _mm_and_si128(alphaLanes, c255));
  return _mm_add_epi16(Div255(_mm_mullo_epi16(colour, sa)), Div255(_mm_mullo_epi16(d, _mm_sub_epi16(c255, sa))));
}

// Composes pixels i.. of the row in steps of four; returns where it stopped (fewer than four
// pixels before `width`), for the scalar row to finish.
template <bool Modulate>
int ComposeSse2(uint32_t* row, const uint8_t* srow, int i, int width, uint32_t mr, uint32_t mg, uint32_t mb,
                uint32_t ma) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i alphaBytes = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const auto m = [](uint32_t v) { return static_cast<short>(v); };
  const __m128i mod = _mm_setr_epi16(m(mb), m(mg), m(mr), m(ma), m(mb), m(mg), m(mr), m(ma));
  for (; i + 4 <= width; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(srow + static_cast<size_t>(i) * 4));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alphaBytes), zero)) == 0xFFFF) continue;  // all clear
    auto* dp = reinterpret_cast<__m128i*>(row + i);
    const __m128i d = _mm_loadu_si128(dp);
    const __m128i lo = OverLanes<Modulate>(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), mod);
    const __m128i hi = OverLanes<Modulate>(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), mod);
    _mm_storeu_si128(dp, _mm_packus_epi16(lo, hi));
  }
  return i;
}
#endif

// Common drawing over an SDL_Renderer: both backends use it, so they draw alike.
class SdlBackend : public RenderBackend {
 public:
  ~SdlBackend() override { DropTextures(); }

  void Draw(const DrawList& list, Color clear) override {
    if (!renderer_) return;
    ++frame_;
    // Where the frame is composed directly, an opaque fill over the whole output hides the
    // clear and every command before it: those are not drawn (their textures are still
    // brought up to date, so the texture cache is the same either way).
    const std::vector<DrawCmd>& cmds = list.commands();
    const std::optional<size_t> cover = DirectTarget() ? LastCoveringFill(cmds) : std::nullopt;
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (!cover) {
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(renderer_, ToByte(clear.r), ToByte(clear.g), ToByte(clear.b), ToByte(clear.a));
      if (SDL_Surface* target = DirectTarget())
        ClearDirect(target, clear);
      else
        SDL_RenderClear(renderer_);
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    const size_t firstDrawn = cover.value_or(0);
    for (size_t k = 0; k < firstDrawn; ++k)
      if (cmds[k].image) TextureFor(cmds[k].image);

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

    for (size_t k = firstDrawn; k < cmds.size(); ++k) {
      const DrawCmd& cmd = ClippedToOutput(cmds[k]);
      if (cmd.vertices.empty()) continue;
      CachedTexture* cached = nullptr;
      if (cmd.image) {
        cached = TextureFor(cmd.image);
        if (!cached) continue;
      }
      SDL_Texture* tex = cached ? cached->tex : nullptr;
      std::optional<SDL_Rect> clip;
      if (cmd.clip) {
        clip = ToPixelRect(*cmd.clip);
        if (!clip) continue;  // an empty clip shows nothing
      }
      // Axis-aligned quads are copied or filled as rectangles: the triangle rasteriser costs
      // many times more per pixel.
      if (AsRectangles(cmd, cached)) {
        flush();
        batchOpen = false;
        SDL_RenderSetClipRect(renderer_, clip ? &*clip : nullptr);
        if (SDL_Surface* target = DirectTarget())
          ComposeRectangles(target, cached, clip);
        else
          DrawRectangles(cached, rects_.data(), rects_.size());
        continue;
      }
      if (batchOpen && (tex != batchTex || !SameClip(clip, batchClip))) flush();
      if (cached) SetTextureState(*cached, SDL_Color{255, 255, 255, 255}, SDL_BLENDMODE_BLEND);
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
  size_t scaledCopyBytes() const override { return scaledBytes_; }
  size_t scaledCopyCount() const override { return scaledLru_.size(); }
  void SetScaledCopyLimit(size_t bytes) override {
    scaledLimit_ = bytes;
    TrimScaled(0);
  }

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
    scaledLru_.clear();
    scaledIndex_.clear();
    scaledBytes_ = 0;
  }

  SDL_Renderer* renderer_ = nullptr;

 private:
  struct CachedTexture {
    uint64_t id = 0;  // of the image
    SDL_Texture* tex = nullptr;
    std::weak_ptr<Image> image;
    uint64_t version = 0;
    int width = 0, height = 0;
    uint64_t lastUsed = 0;
    bool opaque = false;  // every pixel has full alpha
    std::vector<uint8_t> pixels;  // RGBA as uploaded, for a backend that composes itself
    SDL_Color mod{255, 255, 255, 255};
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  };

  CachedTexture* TextureFor(const std::shared_ptr<Image>& img) {
    if (img->width() <= 0 || img->height() <= 0) return nullptr;
    auto it = textures_.find(img->id());
    if (it != textures_.end()) {
      CachedTexture& t = it->second;
      t.lastUsed = frame_;
      if (t.version == img->version()) return &t;
      DropScaled(img->id());
      if (t.width == img->width() && t.height == img->height()) {
        SDL_UpdateTexture(t.tex, nullptr, img->pixels(), img->width() * 4);
        t.version = img->version();
        t.opaque = IsOpaque(*img);
        KeepPixels(t, *img);
        return &t;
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
    CachedTexture& t = textures_[img->id()];
    t = CachedTexture{};
    t.id = img->id();
    t.tex = tex;
    t.image = img;
    t.version = img->version();
    t.width = img->width();
    t.height = img->height();
    t.lastUsed = frame_;
    t.opaque = IsOpaque(*img);
    KeepPixels(t, *img);
    return &t;
  }

  // The backend that composes rectangles itself reads the uploaded pixels, like a texture.
  void KeepPixels(CachedTexture& t, const Image& img) {
    if (DirectTarget() == nullptr) return;
    const uint8_t* p = img.pixels();
    t.pixels.assign(p, p + static_cast<size_t>(img.width()) * static_cast<size_t>(img.height()) * 4);
  }

  // The command itself, or its triangles cut to a guard band around the output when a
  // vertex lies beyond it (see Clip.h).
  const DrawCmd& ClippedToOutput(const DrawCmd& cmd) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const Rect bounds{-kClipGuard, -kClipGuard, static_cast<float>(w) + 2 * kClipGuard,
                      static_cast<float>(h) + 2 * kClipGuard};
    if (std::none_of(cmd.vertices.begin(), cmd.vertices.end(),
                     [&](const Vertex& v) { return OutsideBounds(v, bounds); }))
      return cmd;
    const int n = static_cast<int>(cmd.vertices.size());
    if (!cmd.indices.empty() &&
        (cmd.indices.size() % 3 != 0 ||
         !std::all_of(cmd.indices.begin(), cmd.indices.end(), [n](int i) { return i >= 0 && i < n; })))
      return cmd;  // refused below as it is
    clipped_.image = cmd.image;
    clipped_.clip = cmd.clip;
    clipped_.indices.clear();
    clipped_.vertices.clear();
    const size_t count = cmd.indices.empty() ? static_cast<size_t>(n - n % 3) : cmd.indices.size();
    auto at = [&](size_t k) -> const Vertex& {
      return cmd.vertices[static_cast<size_t>(cmd.indices.empty() ? static_cast<int>(k) : cmd.indices[k])];
    };
    for (size_t k = 0; k + 2 < count; k += 3) ClipTriangle(at(k), at(k + 1), at(k + 2), bounds, clipped_.vertices);
    return clipped_;
  }

  static bool IsOpaque(const Image& img) {
    const uint8_t* p = img.pixels();
    const size_t n = static_cast<size_t>(img.width()) * static_cast<size_t>(img.height());
    for (size_t i = 0; i < n; ++i)
      if (p[4 * i + 3] != 255) return false;
    return true;
  }

  bool IsSoftware() {
    if (software_ < 0) {
      SDL_RendererInfo info{};
      software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) ? 1 : 0;
    }
    return software_ == 1;
  }

  struct BlitRect {
    SDL_Rect dst;
    SDL_Rect src;
    SDL_Color color;
  };

  // The clear of SDL's software renderer (every pixel set to the colour, the clip ignored),
  // written with ordinary stores: SDL's fill streams past the caches, so the blends that read
  // the cleared pixels next would wait for memory.
  void ClearDirect(SDL_Surface* target, Color clear) {
    SDL_RenderFlush(renderer_);
    const uint32_t px = static_cast<uint32_t>(ToByte(clear.a)) << 24 | static_cast<uint32_t>(ToByte(clear.r)) << 16 |
                        static_cast<uint32_t>(ToByte(clear.g)) << 8 | ToByte(clear.b);
    auto* base = static_cast<uint8_t*>(target->pixels);
    for (int y = 0; y < target->h; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(y) * static_cast<size_t>(target->pitch));
      std::fill(row, row + target->w, px);
    }
  }

  // The index of the last command that is an opaque flat fill over the whole output (its
  // clip, if any, holds the output), or nothing.
  std::optional<size_t> LastCoveringFill(const std::vector<DrawCmd>& cmds) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    auto covers = [w, h](const SDL_Rect& r) { return r.x <= 0 && r.y <= 0 && r.x + r.w >= w && r.y + r.h >= h; };
    for (size_t k = cmds.size(); k-- > 0;) {
      const DrawCmd& listed = cmds[k];
      if (listed.image || listed.vertices.empty() || listed.vertices.size() > 6) continue;
      if (listed.clip) {
        const std::optional<SDL_Rect> clip = ToPixelRect(*listed.clip);
        if (!clip || !covers(*clip)) continue;
      }
      if (!AsRectangles(ClippedToOutput(listed), nullptr)) continue;
      for (const BlitRect& r : rects_)
        if (r.color.a == 255 && covers(r.dst)) return k;
    }
    return std::nullopt;
  }

  // Reads a command as whole-pixel, axis-aligned rectangles of one colour each, with an
  // unmirrored texture region on whole texels (into rects_); false when it is anything else.
  // Positions are rounded as the triangle path rounds them.
  bool AsRectangles(const DrawCmd& cmd, const CachedTexture* texture) {
    if (cmd.vertices.size() > 4096) return false;
    rects_.clear();
    const int n = static_cast<int>(cmd.vertices.size());
    const size_t count = cmd.indices.empty() ? static_cast<size_t>(n - n % 3) : cmd.indices.size();
    if (count == 0 || count % 6 != 0) return false;
    auto index = [&](size_t k) { return cmd.indices.empty() ? static_cast<int>(k) : cmd.indices[k]; };
    for (size_t t = 0; t < count; t += 6) {
      int ids[6];
      for (int k = 0; k < 6; ++k) {
        ids[k] = index(t + k);
        if (ids[k] < 0 || ids[k] >= n) return false;
      }
      float px[6], py[6];
      float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
      for (int k = 0; k < 6; ++k) {
        const Vertex& v = cmd.vertices[static_cast<size_t>(ids[k])];
        px[k] = RoundHalfAway(v.pos.x);
        py[k] = RoundHalfAway(v.pos.y);
        if (!(std::abs(px[k]) < 1e7f && std::abs(py[k]) < 1e7f)) return false;
        x0 = std::min(x0, px[k]);
        x1 = std::max(x1, px[k]);
        y0 = std::min(y0, py[k]);
        y1 = std::max(y1, py[k]);
      }
      if (!(x1 > x0 && y1 > y0)) return false;
      // Each triangle holds three distinct corners; the two leave out opposite corners.
      int missing[2];
      for (int tri = 0; tri < 2; ++tri) {
        int seen = 0;
        for (int k = 3 * tri; k < 3 * tri + 3; ++k) {
          const bool atX0 = px[k] == x0, atX1 = px[k] == x1, atY0 = py[k] == y0, atY1 = py[k] == y1;
          if (!((atX0 || atX1) && (atY0 || atY1))) return false;
          const int corner = (atX1 ? 1 : 0) | (atY1 ? 2 : 0);
          if (seen & (1 << corner)) return false;
          seen |= 1 << corner;
        }
        missing[tri] = __builtin_ctz(~seen & 0xF);
      }
      if ((missing[0] ^ missing[1]) != 3) return false;
      const Vertex& first = cmd.vertices[static_cast<size_t>(ids[0])];
      const SDL_Color color{ToByte(first.color.r), ToByte(first.color.g), ToByte(first.color.b), ToByte(first.color.a)};
      float uLeft = 0, uRight = 0, vTop = 0, vBottom = 0;
      bool uvSet[4] = {false, false, false, false};
      for (int k = 0; k < 6; ++k) {
        const Vertex& v = cmd.vertices[static_cast<size_t>(ids[k])];
        if (!(v.color == first.color)) {  // the same colour gives the same bytes
          const SDL_Color c{ToByte(v.color.r), ToByte(v.color.g), ToByte(v.color.b), ToByte(v.color.a)};
          if (c.r != color.r || c.g != color.g || c.b != color.b || c.a != color.a) return false;
        }
        if (!texture) continue;
        auto same = [](float& slot, bool& set, float value) {
          if (!set) {
            slot = value;
            set = true;
            return true;
          }
          return std::abs(slot - value) < 1e-6f;
        };
        if (!same(px[k] == x0 ? uLeft : uRight, uvSet[px[k] == x0 ? 0 : 1], v.uv.x)) return false;
        if (!same(py[k] == y0 ? vTop : vBottom, uvSet[py[k] == y0 ? 2 : 3], v.uv.y)) return false;
      }
      BlitRect r;
      r.dst = {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
      r.color = color;
      r.src = {0, 0, 0, 0};
      if (texture) {
        // Texel corners as the software renderer takes them from UVs: truncated.
        const float sx0 = uLeft * static_cast<float>(texture->width), sx1 = uRight * static_cast<float>(texture->width);
        const float sy0 = vTop * static_cast<float>(texture->height), sy1 = vBottom * static_cast<float>(texture->height);
        if (!(sx0 >= 0 && sy0 >= 0 && sx1 < 1e7f && sy1 < 1e7f)) return false;
        const int ix0 = static_cast<int>(sx0), ix1 = static_cast<int>(sx1);
        const int iy0 = static_cast<int>(sy0), iy1 = static_cast<int>(sy1);
        if (ix0 < 0 || iy0 < 0 || ix1 > texture->width || iy1 > texture->height || ix1 <= ix0 || iy1 <= iy0) return false;
        r.src = {ix0, iy0, ix1 - ix0, iy1 - iy0};
      }
      rects_.push_back(r);
    }
    return true;
  }

  // Colour modulation and blending of a texture, set only when they change. The triangle
  // path wants none and blending (its colours come with the vertices).
  void SetTextureState(CachedTexture& t, SDL_Color mod, SDL_BlendMode blend) {
    if (t.mod.r != mod.r || t.mod.g != mod.g || t.mod.b != mod.b) SDL_SetTextureColorMod(t.tex, mod.r, mod.g, mod.b);
    if (t.mod.a != mod.a) SDL_SetTextureAlphaMod(t.tex, mod.a);
    if (t.blend != blend) SDL_SetTextureBlendMode(t.tex, blend);
    t.mod = mod;
    t.blend = blend;
  }

  // Draws rects_ (set by AsRectangles) through the renderer: copies of the texture, or fills.
  // An untinted copy sets no colour modulation, and an opaque copy or fill no blending.
  void DrawRectangles(CachedTexture* texture, const BlitRect* rects, size_t count) {
    for (const BlitRect& r : std::span(rects, count)) {
      if (!texture) {
        SDL_SetRenderDrawBlendMode(renderer_, r.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, r.color.r, r.color.g, r.color.b, r.color.a);
        SDL_RenderFillRect(renderer_, &r.dst);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        continue;
      }
      SetTextureState(*texture, r.color, texture->opaque && r.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      if (SDL_RenderCopy(renderer_, texture->tex, &r.src, &r.dst) != 0 && !geometryErrorReported_) {
        geometryErrorReported_ = true;
        Log::Errorf("render: copying a texture failed: {}", SDL_GetError());
      }
    }
  }

  // Draws rects_ (set by AsRectangles) into a surface of ARGB8888 pixels. Fills and copies
  // at 1:1 are written straight into it as the software renderer would write them: colour
  // modulation, then "over" blending (dst = src * srcA + dst * (1 - srcA), alpha likewise)
  // in 8-bit steps (SDL's own blended copies of RGBA textures and its blended fills go through
  // generic per-pixel code, several times slower). Scaled copies stay with the renderer and
  // its filtering; its queue is flushed before pixels are written.
  void ComposeRectangles(SDL_Surface* target, CachedTexture* image, const std::optional<SDL_Rect>& clip) {
    SDL_Rect bounds{0, 0, target->w, target->h};
    if (clip && !SDL_IntersectRect(&bounds, &*clip, &bounds)) return;
    auto* base = static_cast<uint8_t*>(target->pixels);
    const int pitch = target->pitch;
    const SDL_Rect whole{0, 0, target->w, target->h};
    bool queued = true;  // the renderer may hold commands not yet drawn
    for (const BlitRect& r : rects_) {
      // Texels read for the rectangle: the image's own, or its copy scaled to the rectangle.
      const uint8_t* pixels = image ? image->pixels.data() : nullptr;
      int stride = image ? image->width : 0;
      SDL_Point from{r.src.x, r.src.y};
      if (image && (r.src.w != r.dst.w || r.src.h != r.dst.h)) {
        const std::vector<uint8_t>* scaled =
            ScaledSameAsRenderer(r.dst, bounds, whole) ? ScaledCopy(*image, r.src, r.dst.w, r.dst.h) : nullptr;
        if (!scaled) {
          DrawRectangles(image, &r, 1);
          queued = true;
          continue;
        }
        pixels = scaled->data();
        stride = r.dst.w;
        from = {0, 0};
      }
      if (queued) {
        SDL_RenderFlush(renderer_);
        queued = false;
      }
      SDL_Rect d;
      if (!SDL_IntersectRect(&r.dst, &bounds, &d)) continue;
      const uint32_t mr = r.color.r, mg = r.color.g, mb = r.color.b, ma = r.color.a;
      if (!image) {
        if (ma == 0) continue;
        if (ma == 255) {
          const uint32_t px = 0xFF000000u | mr << 16 | mg << 8 | mb;
          for (int y = d.y; y < d.y + d.h; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(y) * pitch) + d.x;
            std::fill(row, row + d.w, px);
          }
          continue;
        }
        const uint32_t sr = mr * ma / 255, sg = mg * ma / 255, sb = mb * ma / 255, inva = 255 - ma;
        for (int y = d.y; y < d.y + d.h; ++y) {
          auto* row = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(y) * pitch) + d.x;
          for (int i = 0; i < d.w; ++i) row[i] = Over(row[i], sr, sg, sb, ma, inva);
        }
        continue;
      }
      const bool modulate = (mr & mg & mb) != 255;
      for (int y = d.y; y < d.y + d.h; ++y) {
        const int sy = from.y + (y - r.dst.y);
        const uint8_t* srow = pixels + (static_cast<size_t>(sy) * static_cast<size_t>(stride) +
                                        static_cast<size_t>(from.x + (d.x - r.dst.x))) * 4;
        auto* row = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(y) * pitch) + d.x;
        // The pixels a few rows down are fetched ahead: each row of a narrow rectangle starts
        // in another page, where the hardware does not foresee the next read.
        if (y + kPrefetchRows < d.y + d.h) {
          const uint8_t* ahead = reinterpret_cast<const uint8_t*>(row) + kPrefetchRows * static_cast<size_t>(pitch);
          for (int b = 0; b < d.w * 4; b += 64) __builtin_prefetch(ahead + b, 1);
        }
        if (modulate || ma != 255)
          ComposeRow<true>(row, srow, d.w, mr, mg, mb, ma);
        else
          ComposeRow<false>(row, srow, d.w, mr, mg, mb, ma);
      }
    }
  }

  // Whether cutting a whole scaled copy to `bounds` gives the renderer's pixels. The software
  // renderer scales a copy that reaches past the output whole and then cuts it; one inside the
  // output but crossing the clip it scales from a cut source region, which samples otherwise.
  static bool ScaledSameAsRenderer(const SDL_Rect& dst, const SDL_Rect& bounds, const SDL_Rect& whole) {
    auto within = [](const SDL_Rect& r, const SDL_Rect& in) {
      return r.x >= in.x && r.y >= in.y && r.x + r.w <= in.x + in.w && r.y + r.h <= in.y + in.h;
    };
    return within(dst, bounds) || !within(dst, whole);
  }

  // The texels of `src` in `image` scaled to w x h (RGBA) as the software renderer scales them
  // for a copy (SDL's linear stretch, before tint and blending), kept by image, region and
  // size until the image is uploaded again, released, or pushed out by newer copies; null
  // when it cannot be made or would not fit the cache.
  const std::vector<uint8_t>* ScaledCopy(const CachedTexture& image, const SDL_Rect& src, int w, int h) {
    const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    if (w <= 0 || h <= 0 || bytes > scaledLimit_ / 4) return nullptr;
    const ScaledKey key{image.id, src.x, src.y, src.w, src.h, w, h};
    if (auto it = scaledIndex_.find(key); it != scaledIndex_.end()) {
      scaledLru_.splice(scaledLru_.begin(), scaledLru_, it->second);
      return &it->second->pixels;
    }
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.pixels.data()), image.width,
                                                           image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    std::vector<uint8_t> pixels(bytes);
    SDL_Surface* to = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    SDL_Rect region = src;
    const bool made = from && to && SDL_SoftStretchLinear(from, &region, to, nullptr) == 0;
    SDL_FreeSurface(from);
    SDL_FreeSurface(to);
    if (!made) return nullptr;
    TrimScaled(bytes);
    scaledLru_.push_front(Scaled{key, std::move(pixels)});
    scaledIndex_.emplace(key, scaledLru_.begin());
    scaledBytes_ += bytes;
    return &scaledLru_.front().pixels;
  }

  // Drops the least recently used scaled copies until `room` more bytes fit the limit.
  void TrimScaled(size_t room) {
    while (!scaledLru_.empty() && scaledBytes_ + room > scaledLimit_) {
      scaledBytes_ -= scaledLru_.back().pixels.size();
      scaledIndex_.erase(scaledLru_.back().key);
      scaledLru_.pop_back();
    }
  }

  // Drops the scaled copies of one image.
  void DropScaled(uint64_t imageId) {
    for (auto it = scaledLru_.begin(); it != scaledLru_.end();) {
      if (it->key.image != imageId) {
        ++it;
        continue;
      }
      scaledBytes_ -= it->pixels.size();
      scaledIndex_.erase(it->key);
      it = scaledLru_.erase(it);
    }
  }

  // One row of a composed rectangle, texels in order.
  template <bool Modulate>
  static void ComposeRow(uint32_t* row, const uint8_t* srow, int width, uint32_t mr, uint32_t mg, uint32_t mb,
                         uint32_t ma) {
    int i = 0;
#if defined(__SSE2__)
    i = ComposeSse2<Modulate>(row, srow, i, width, mr, mg, mb, ma);
#endif
    for (; i < width; ++i) {
      const uint8_t* sp = srow + static_cast<size_t>(i) * 4;
      uint32_t sa = sp[3];
      if (sa == 0) continue;
      uint32_t sr = sp[0], sg = sp[1], sb = sp[2];
      if constexpr (Modulate) {
        sa = sa * ma / 255;
        sr = sr * mr / 255;
        sg = sg * mg / 255;
        sb = sb * mb / 255;
      }
      if (sa == 255) {
        row[i] = 0xFF000000u | sr << 16 | sg << 8 | sb;
        continue;
      }
      row[i] = Over(row[i], sr * sa / 255, sg * sa / 255, sb * sa / 255, sa, 255 - sa);
    }
  }

  // One ARGB8888 pixel under a premultiplied colour of alpha sa (inva = 255 - sa).
  static uint32_t Over(uint32_t dst, uint32_t sr, uint32_t sg, uint32_t sb, uint32_t sa, uint32_t inva) {
    const uint32_t da = dst >> 24, dr = (dst >> 16) & 255, dg = (dst >> 8) & 255, db = dst & 255;
    return (sa + inva * da / 255) << 24 | (sr + inva * dr / 255) << 16 | (sg + inva * dg / 255) << 8 |
           (sb + inva * db / 255);
  }

  // A surface the backend may write to directly between renderer commands, or nothing.
  virtual SDL_Surface* DirectTarget() { return nullptr; }

  // Releases textures whose image is gone or was not drawn recently.
  void EvictIdle() {
    for (auto it = textures_.begin(); it != textures_.end();) {
      if (it->second.image.expired() || frame_ - it->second.lastUsed > kTextureIdleFrames) {
        DropScaled(it->first);
        SDL_DestroyTexture(it->second.tex);
        it = textures_.erase(it);
      } else {
        ++it;
      }
    }
  }

  std::unordered_map<uint64_t, CachedTexture> textures_;

  struct ScaledKey {
    uint64_t image;
    int x, y, w, h;  // source region
    int width, height;  // scaled size
    bool operator==(const ScaledKey&) const = default;
  };
  struct ScaledKeyHash {
    size_t operator()(const ScaledKey& k) const {
      uint64_t h = k.image * 0x9E3779B97F4A7C15ull;
      for (int v : {k.x, k.y, k.w, k.h, k.width, k.height}) h = (h ^ static_cast<uint32_t>(v)) * 0x100000001B3ull;
      return static_cast<size_t>(h ^ (h >> 29));
    }
  };
  struct Scaled {
    ScaledKey key;
    std::vector<uint8_t> pixels;  // RGBA, width x height
  };
  std::list<Scaled> scaledLru_;  // most recently used first
  std::unordered_map<ScaledKey, std::list<Scaled>::iterator, ScaledKeyHash> scaledIndex_;
  size_t scaledBytes_ = 0;
  size_t scaledLimit_ = kScaledCopyBytes;
  std::vector<SDL_Vertex> verts_;
  std::vector<int> indices_;
  std::vector<BlitRect> rects_;
  DrawCmd clipped_;  // the last command cut by ClippedToOutput
  int software_ = -1;  // the renderer is SDL's software one (1), is not (0), not asked yet (-1)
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

  SDL_Surface* DirectTarget() override {
    return surface_ && surface_->format->format == SDL_PIXELFORMAT_ARGB8888 && !SDL_MUSTLOCK(surface_) ? surface_
                                                                                                     : nullptr;
  }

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
  RenderContext ctx{backend_->width(), backend_->height(), screenArea_};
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
