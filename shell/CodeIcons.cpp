/*
 * Turns icons described by an inside test into sprites, from stored PNG files when they fit and by
 * rasterising otherwise. RegisterCodeIcons records each drawing and registers a maker, which calls
 * IconSprite to fetch or make the image. WriteCodeIcons produces the stored files and the VERSION
 * file that MakeImage checks before using them. Images are kept per name for the life of the
 * process.
 */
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

// The version named by root/icons/VERSION, or empty.
std::string StoredVersion(const std::string& root) {
  std::ifstream in(root + "/icons/VERSION");
  std::string version;
  // A missing file leaves the string empty, and getline drops the line end that WriteCodeIcons
  // puts after the version.
  std::getline(in, version);
  return version;
}

// The drawing a name was first registered with, and its set.
struct Drawing {
  std::string set;
  CodeIcon icon;
};

// Per process: the first drawing of each name and the images made so far (they never change).
struct Made {
  // Guards both maps below; hold it for each access to them.
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<const Drawing>> drawings;
  std::map<std::string, std::shared_ptr<engine::Image>> images;
};

Made& MadeIcons() {
  static Made made;
  return made;
}

// The stored file of the drawing under the current asset root when it is there, of this
// version and of the icon's size; else the drawing rasterised.
std::shared_ptr<engine::Image> MakeImage(const Drawing& drawing) {
  std::string root;
  if (const engine::Engine* e = engine::Engine::Current()) root = e->assetRoot();
  if (!root.empty() && StoredVersion(root) == kCodeIconsVersion) {
    const std::string path = CodeIconPath(root, drawing.set, drawing.icon.name);
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) {
      auto image = engine::Image::LoadPng(path);
      // A file of another size is passed over: a 32-pixel PNG for an icon of size 64 leads to a
      // fresh drawing.
      if (image && image->width() == drawing.icon.size && image->height() == drawing.icon.size) return image;
    }
  }
  return RasteriseCodeIcon(drawing.icon);
}

engine::Sprite IconSprite(const std::string& name, const std::shared_ptr<const Drawing>& drawing) {
  Made& made = MadeIcons();
  std::shared_ptr<engine::Image> image;
  {
    std::lock_guard lock(made.mutex);
    // The lookup adds a null entry for a new name; null means not made yet.
    image = made.images[name];
  }
  if (!image) {
    // Made without the lock, so loading or drawing one icon does not hold up the others. Two
    // threads may then make the same image; the first one stored is kept and both sprites share
    // it.
    image = MakeImage(*drawing);
    std::lock_guard lock(made.mutex);
    std::shared_ptr<engine::Image>& kept = made.images[name];
    if (!kept) kept = image;
    image = kept;
  }
  engine::Sprite s;
  s.name = name;
  s.region = engine::Rect{0, 0, static_cast<float>(image->width()), static_cast<float>(image->height())};
  s.image = image;
  return s;
}

}  // namespace

std::string CodeIconPath(const std::string& root, const std::string& set, const std::string& name) {
  // Root "assets", set "ui" and name "star" give "assets/icons/ui/star.png"; with an empty set the
  // file lies directly in icons.
  return root + "/icons/" + (set.empty() ? std::string() : set + "/") + name + ".png";
}

std::shared_ptr<engine::Image> RasteriseCodeIcon(const CodeIcon& icon) {
  const int size = icon.size;
  auto image = std::make_shared<engine::Image>(size, size);
  uint8_t* px = image->pixels();
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      int hits = 0;
      // Each pixel is tested at 16 points, at offsets 0.125, 0.375, 0.625 and 0.875 both ways. The
      // share of hits becomes the alpha: 8 hits give 8 * 255 / 16 = 127, and 16 give 255. The
      // colour is white throughout, so the shape lies in the alpha alone.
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

void RegisterCodeIcons(const std::vector<CodeIcon>& icons, const std::string& set) {
  Made& made = MadeIcons();
  for (const CodeIcon& icon : icons) {
    std::shared_ptr<const Drawing> drawing;
    {
      std::lock_guard lock(made.mutex);
      std::shared_ptr<const Drawing>& first = made.drawings[icon.name];
      // The first drawing of a name wins, even over a later one from another set. Images are
      // cached by name alone, so a second drawing under the same name could not be told apart from
      // the first.
      if (!first) first = std::make_shared<const Drawing>(Drawing{set, icon});
      drawing = first;
    }
    engine::Sprites::RegisterMaker(icon.name, [name = icon.name, drawing] { return IconSprite(name, drawing); });
  }
}

bool WriteCodeIcons(const std::string& root, const std::vector<CodeIconSet>& sets) {
  std::error_code ec;
  // Removed before any icon is written, so a run that stops halfway leaves no version and
  // MakeImage goes on rasterising.
  std::filesystem::remove(root + "/icons/VERSION", ec);
  for (const CodeIconSet& set : sets)
    for (const CodeIcon& icon : set.icons) {
      const std::string path = CodeIconPath(root, set.folder, icon.name);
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
  // Closed before the test because buffered text may reach the disk only now, and a failed write
  // would otherwise go unnoticed.
  out.close();
  if (!out) {
    engine::Log::Errorf("icons: cannot write '{}/icons/VERSION'", root);
    return false;
  }
  return true;
}

bool WriteCodeIcons(const std::string& root, const std::vector<CodeIcon>& icons) {
  return WriteCodeIcons(root, std::vector<CodeIconSet>{{"", icons}});
}
