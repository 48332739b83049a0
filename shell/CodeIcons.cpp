#include "shell/CodeIcons.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Shapes.h"

namespace {

std::string IconPath(const std::string& root, const std::string& name) { return root + "/icons/" + name + ".png"; }

// The version named by root/icons/VERSION, or empty.
std::string StoredVersion(const std::string& root) {
  std::ifstream in(root + "/icons/VERSION");
  std::string version;
  std::getline(in, version);
  return version;
}

}  // namespace

std::shared_ptr<engine::Image> RasteriseCodeIcon(const CodeIcon& icon) {
  const int size = icon.size;
  auto image = std::make_shared<engine::Image>(size, size);
  uint8_t* px = image->pixels();
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      int hits = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
          if (icon.inside(x + (sx + 0.5f) / 4.f, y + (sy + 0.5f) / 4.f)) ++hits;
      uint8_t* p = px + (static_cast<size_t>(y) * size + x) * 4;
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<uint8_t>(hits * 255 / 16);
    }
  image->Touch();
  return image;
}

void RegisterCodeIcons(const std::vector<CodeIcon>& icons) {
  // Made images by name, for the life of the process (they never change).
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<engine::Image>> made;
  std::lock_guard lock(mutex);
  std::string root;
  bool rootChecked = false;
  for (const CodeIcon& icon : icons) {
    std::shared_ptr<engine::Image>& image = made[icon.name];
    if (!image) {
      if (!rootChecked) {
        rootChecked = true;
        if (const engine::Engine* e = engine::Engine::Current()) root = e->assetRoot();
        if (!root.empty() && StoredVersion(root) != kCodeIconsVersion) root.clear();
      }
      std::error_code ec;
      const std::string path = root.empty() ? std::string() : IconPath(root, icon.name);
      if (!path.empty() && std::filesystem::is_regular_file(path, ec)) {
        image = engine::Image::LoadPng(path);
        if (image && (image->width() != icon.size || image->height() != icon.size)) image.reset();
      }
      if (!image) image = RasteriseCodeIcon(icon);
    }
    engine::Sprite s;
    s.name = icon.name;
    s.region = engine::Rect{0, 0, static_cast<float>(image->width()), static_cast<float>(image->height())};
    s.image = image;
    engine::Sprites::Register(icon.name, std::move(s));
  }
}

bool WriteCodeIcons(const std::string& root, const std::vector<CodeIcon>& icons) {
  std::error_code ec;
  std::filesystem::remove(root + "/icons/VERSION", ec);
  for (const CodeIcon& icon : icons) {
    const std::string path = IconPath(root, icon.name);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (ec) {
      engine::Log::Errorf("icons: cannot make the folder of '{}': {}", path, ec.message());
      return false;
    }
    if (!RasteriseCodeIcon(icon)->SavePng(path)) return false;
  }
  // The version last: a half-written set is never taken for a whole one.
  std::ofstream out(root + "/icons/VERSION", std::ios::trunc);
  out << kCodeIconsVersion << "\n";
  out.close();
  if (!out) {
    engine::Log::Errorf("icons: cannot write '{}/icons/VERSION'", root);
    return false;
  }
  return true;
}
