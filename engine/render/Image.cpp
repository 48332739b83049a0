/*
 * Moves pictures between encoded files or bytes and tightly packed RGBA buffers. Both loaders
 * decode through SDL_image and pass the surface to one converter, so pixel layout is the same
 * whatever the source format. Both savers go through Save, which encodes into memory first and
 * writes the file only once encoding has succeeded.
 */
#include "engine/render/Image.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <atomic>
#include <cassert>
#include <cstring>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"

namespace engine {

namespace {

// Atomic, so images created on different threads still get distinct ids.
std::atomic<uint64_t> gNextImageId{1};

// Copies any SDL surface into a new RGBA image (converting the pixel format).
std::shared_ptr<Image> FromSurface(SDL_Surface* src) {
  // RGBA32 means the byte order R, G, B, A in memory on either endianness. The caller keeps
  // ownership of src.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) return nullptr;
  auto img = std::make_shared<Image>(rgba->w, rgba->h);
  SDL_LockSurface(rgba);
  const size_t row = static_cast<size_t>(rgba->w) * 4;
  // Copied row by row because a surface's pitch may be wider than its pixels, while the image has
  // no padding.
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(img->pixels() + row * static_cast<size_t>(y),
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(rgba->pitch) * static_cast<size_t>(y), row);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return img;
}

}  // namespace

// Negative sizes become 0. The buffer is sized from the clamped members, which are declared before
// it and so set first. A 2x3 image gets 24 zero bytes, transparent black.
Image::Image(int width, int height)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      id_(gNextImageId.fetch_add(1)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0) {}

uint32_t Image::At(int x, int y) const {
  assert(x >= 0 && y >= 0 && x < width_ && y < height_);
  // For width 10, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
  const uint8_t* p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
  // Red lands in the top byte and alpha in the lowest, so opaque red reads 0xFF0000FF.
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

std::shared_ptr<Image> Image::LoadPng(const std::string& path) {
  SDL_Surface* s = IMG_Load(path.c_str());
  if (!s) {
    Log::Errorf("image: cannot read '{}': {}", path, IMG_GetError());
    return nullptr;
  }
  auto img = FromSurface(s);
  SDL_FreeSurface(s);
  if (!img) Log::Errorf("image: cannot convert '{}': {}", path, SDL_GetError());
  return img;
}

std::shared_ptr<Image> Image::FromPngBytes(const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) {
    Log::Error("image: no PNG bytes to decode");
    return nullptr;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  // The 1 makes SDL_image close the stream, even when decoding fails.
  SDL_Surface* s = rw ? IMG_Load_RW(rw, 1) : nullptr;
  if (!s) {
    Log::Errorf("image: cannot decode PNG bytes: {}", IMG_GetError());
    return nullptr;
  }
  auto img = FromSurface(s);
  SDL_FreeSurface(s);
  if (!img) Log::Errorf("image: cannot convert PNG bytes: {}", SDL_GetError());
  return img;
}

bool Image::SavePng(const std::string& path) const { return Save(path, 0); }

// Clamping to at least 1 matters beyond range: 0 would make Save write a PNG.
bool Image::SaveJpg(const std::string& path, int quality) const { return Save(path, quality < 1 ? 1 : quality > 100 ? 100 : quality); }

bool Image::Save(const std::string& path, int jpegQuality) const {
  if (width_ <= 0 || height_ <= 0) {
    Log::Errorf("image: cannot write '{}': the image is empty", path);
    return false;
  }
  std::error_code ec;
  auto parent = std::filesystem::path(path).parent_path();
  // Passing ec keeps a failure from throwing; the result of the write below is what the caller
  // gets.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  // IMG_SavePNG only reads the pixels; the surface borrows them.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels_.data()), width_, height_, 32,
                                                      width_ * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    Log::Errorf("image: cannot write '{}': {}", path, SDL_GetError());
    return false;
  }
  // Encoded in memory, then written with every write checked: SDL's file stream does not
  // report a failed flush (a full disk), which would pass for a written picture.
  std::vector<uint8_t> png;
  SDL_RWops* rw = SDL_AllocRW();
  // Stays -1 when no stream could be allocated, so that case takes the error path below.
  int rc = -1;
  if (rw) {
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &png;
    rw->size = [](SDL_RWops*) -> Sint64 { return -1; };
    rw->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return -1; };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* ctx, const void* data, size_t size, size_t count) -> size_t {
      auto* out = static_cast<std::vector<uint8_t>*>(ctx->hidden.unknown.data1);
      const auto* bytes = static_cast<const uint8_t*>(data);
      // Appends size * count bytes but returns count, since SDL expects the number of objects
      // written.
      out->insert(out->end(), bytes, bytes + size * count);
      return count;
    };
    rw->close = [](SDL_RWops* ctx) -> int {
      // Frees only the stream; the encoded bytes stay in png for the write below.
      SDL_FreeRW(ctx);
      return 0;
    };
    rc = jpegQuality > 0 ? IMG_SaveJPG_RW(s, rw, 1, jpegQuality) : IMG_SavePNG_RW(s, rw, 1);
  }
  SDL_FreeSurface(s);
  if (rc != 0) {
    Log::Errorf("image: cannot write '{}': {}", path, IMG_GetError());
    return false;
  }
  return Files::WriteAll(path, std::span<const uint8_t>(png));
}

}  // namespace engine
