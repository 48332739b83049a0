// CPU-side RGBA images that sprites, text runs and generated shapes draw from.
//
// An Image is an immutable-by-convention pixel buffer (RGBA, 8 bits per channel, rows top
// to bottom, premultiplied: no). Renderers upload it on first use and cache the upload by
// the Image's id; an Image that changes its pixels must call Touch() so renderers reload it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Image {
 public:
  Image(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }
  uint64_t id() const { return id_; }
  uint64_t version() const { return version_; }
  uint8_t* pixels() { return pixels_.data(); }
  const uint8_t* pixels() const { return pixels_.data(); }
  void Touch() { ++version_; }
  // RGBA of one pixel (no bounds check beyond an assert).
  uint32_t At(int x, int y) const;

  // Loads a picture file or bytes (PNG, or any format SDL_image reads, JPEG included); null
  // with a logged error when it cannot be read.
  static std::shared_ptr<Image> LoadPng(const std::string& path);
  static std::shared_ptr<Image> FromPngBytes(const std::vector<uint8_t>& bytes);
  // Writes the image as PNG; false with a logged error on failure.
  bool SavePng(const std::string& path) const;
  // Writes the image as JPEG (quality 1..100, alpha dropped); false with a logged error.
  bool SaveJpg(const std::string& path, int quality = 90) const;

 private:
  bool Save(const std::string& path, int jpegQuality) const;  // PNG when jpegQuality is 0
  int width_, height_;
  uint64_t id_;
  uint64_t version_ = 0;
  std::vector<uint8_t> pixels_;
};

// A region of an image to draw, with optional 9-slice borders (left, bottom, right, top in
// pixels) and the size in reference pixels it has when drawn "native".
struct Sprite {
  std::string name;
  std::shared_ptr<Image> image;
  Rect region;              // in image pixels, origin top-left
  float border[4] = {0, 0, 0, 0};  // left, bottom, right, top
  Vec2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 100.f;
  bool hasBorder() const { return border[0] > 0 || border[1] > 0 || border[2] > 0 || border[3] > 0; }
};

}  // namespace engine
