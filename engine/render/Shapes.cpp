/*
 * Draws plain white shapes into images from a signed distance at each pixel centre, and turns
 * sprite names into shared, immutable sprites. A lookup tries registered sprites first, then
 * registered makers, then the parameterised builtin names, and last a PNG under the asset root
 * with an optional JSON sidecar. Lookups and registrations share one process-wide cache behind a
 * single mutex. Sprites read from files are dropped as engines come and go, while builtin and
 * registered ones outlast them.
 */
#include "engine/render/Shapes.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/EngineBinding.h"

namespace engine {

namespace {

// Fills an image with white and alpha = clamp(0.5 - d) where d is the signed distance (in
// pixels, positive outside) from the pixel centre to the shape's edge: a one-pixel ramp.
template <class Dist>
std::shared_ptr<Image> Rasterise(int w, int h, Dist dist) {
  auto img = std::make_shared<Image>(w, h);
  uint8_t* p = img->pixels();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float d = dist(x + 0.5f, y + 0.5f);
      // A distance of -0.5 or less gives full alpha, 0 gives 0.5 (stored as 128), and 0.5 or more
      // gives 0.
      float a = Clamp01(0.5f - d);
      uint8_t* px = p + (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
      // Colour stays white even where alpha is 0, so blending between neighbouring texels does not
      // darken the edge.
      px[0] = px[1] = px[2] = 255;
      px[3] = static_cast<uint8_t>(std::lround(a * 255.f));
    }
  return img;
}

Sprite MakeSprite(std::shared_ptr<Image> img) {
  Sprite s;
  // The size must be read before the next line moves the image pointer away.
  s.region = {0, 0, static_cast<float>(img->width()), static_cast<float>(img->height())};
  s.image = std::move(img);
  return s;
}

// Succeeds only when the whole text is one integer: "12px" stops short of the end, and a value too
// large for int reports an error.
bool ParseInt(std::string_view s, int& out) {
  if (s.empty()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Splits "a:b:c" into its parts.
std::vector<std::string_view> SplitColon(std::string_view s) {
  // The result has at least one part, even for empty text, and the views point into the caller's
  // string. "ring:8:" gives "ring", "8" and "", and that last empty part later fails ParseInt.
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    size_t c = s.find(':', start);
    parts.push_back(s.substr(start, c == std::string_view::npos ? std::string_view::npos : c - start));
    if (c == std::string_view::npos) break;
    start = c + 1;
  }
  return parts;
}

// Builds a builtin sprite from its name (without the "builtin/" prefix); nullopt when the
// name or its parameters are not recognised.
std::optional<Sprite> MakeBuiltin(std::string_view rest) {
  auto parts = SplitColon(rest);
  std::string_view kind = parts[0];
  std::vector<int> args;
  for (size_t i = 1; i < parts.size(); ++i) {
    int v = 0;
    if (!ParseInt(parts[i], v)) return std::nullopt;
    args.push_back(v);
  }
  // Checks the count before indexing; both bounds are inclusive. The bounds also cap the image
  // size: a radius of 512 makes a 1026-pixel square.
  auto argOk = [&](size_t i, int lo, int hi) { return args.size() > i && args[i] >= lo && args[i] <= hi; };
  if (kind == "white" && args.empty()) return Shapes::White();
  if (kind == "rounded32" && args.empty()) return Shapes::RoundedRect(32);
  if (kind == "rounded" && args.size() == 1 && argOk(0, 1, 512)) return Shapes::RoundedRect(static_cast<float>(args[0]));
  if (kind == "outline" && args.size() == 2 && argOk(0, 1, 512) && argOk(1, 1, 512))
    return Shapes::RoundedOutline(static_cast<float>(args[0]), static_cast<float>(args[1]));
  if (kind == "circle") {
    if (args.empty()) return Shapes::Circle(128);
    if (args.size() == 1 && argOk(0, 2, 2048)) return Shapes::Circle(args[0]);
  }
  if (kind == "ring") {
    if (args.empty()) return Shapes::Ring(8, 128);
    if (args.size() == 1 && argOk(0, 1, 1024)) return Shapes::Ring(static_cast<float>(args[0]), 128);
    if (args.size() == 2 && argOk(0, 1, 1024) && argOk(1, 2, 2048))
      return Shapes::Ring(static_cast<float>(args[0]), args[1]);
  }
  if (kind == "linecap") {
    if (args.empty()) return Shapes::LineCap(64);
    if (args.size() == 1 && argOk(0, 2, 2048)) return Shapes::LineCap(args[0]);
  }
  // Known kinds end here too when their parameters do not fit, such as "circle:1" or
  // "ring:8:128:4".
  return std::nullopt;
}

std::string CurrentAssetRoot() {
  if (Engine* e = Engine::Current()) return e->assetRoot();
  return KIVORA_DEFAULT_ASSET_ROOT;
}

// A name is in `registered` or in `makers`, not in both: each registration erases the other entry,
// and Get moves a name across once its sprite is made.
struct SpriteCache {
  std::mutex mutex;
  std::unordered_map<std::string, std::shared_ptr<const Sprite>> registered;
  // Registered names not made yet; the shared maker is also the registration's identity.
  std::unordered_map<std::string, std::shared_ptr<const std::function<Sprite()>>> makers;
  std::unordered_map<std::string, std::shared_ptr<const Sprite>> builtins;  // by name
  std::unordered_map<std::string, std::shared_ptr<const Sprite>> files;     // by PNG path
  // Holds full builtin names as well as PNG paths, so that each failure is logged once until the
  // set is cleared.
  std::unordered_set<std::string> reportedMissing;
};

SpriteCache& Cache() {
  static SpriteCache c;
  return c;
}

// Sprites loaded from files belong to one engine (tests create engines over different
// asset roots and rewrite files): dropped when it shuts down and when the next one starts.
void ForgetFiles() {
  // Takes the cache mutex, which is not recursive, so a caller must not already hold it.
  auto& c = Cache();
  std::lock_guard lock(c.mutex);
  c.files.clear();
  c.reportedMissing.clear();
}

detail::EngineBinding& Binding() {
  static detail::EngineBinding b([](Engine&) { ForgetFiles(); }, [] { ForgetFiles(); });
  return b;
}

// Reads the optional sidecar of a PNG sprite into `s`; a malformed sidecar is a warning.
void ApplySidecar(const std::string& jsonPath, Sprite& s) {
  std::ifstream in(jsonPath);
  // Having no sidecar is normal and leaves the sprite's defaults in place.
  if (!in) return;
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions turned off, a parse error comes back as a discarded value, which is tested
  // next.
  auto j = nlohmann::json::parse(text.str(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    Log::Warningf("sprite: ignoring malformed sidecar '{}'", jsonPath);
    return;
  }
  // Checks every element before writing any, so a bad array leaves `out` exactly as it was.
  auto numbers = [&](const char* key, size_t n, float* out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_array() || it->size() != n) {
      Log::Warningf("sprite: '{}' in '{}' needs {} numbers", key, jsonPath, n);
      return;
    }
    for (size_t i = 0; i < n; ++i)
      if (!(*it)[i].is_number()) {
        Log::Warningf("sprite: '{}' in '{}' needs {} numbers", key, jsonPath, n);
        return;
      }
    for (size_t i = 0; i < n; ++i) out[i] = (*it)[i].get<float>();
  };
  numbers("border", 4, s.border);
  // Seeded with the current pivot, so a missing or rejected "pivot" key keeps it.
  float pivot[2] = {s.pivot.x, s.pivot.y};
  numbers("pivot", 2, pivot);
  s.pivot = {pivot[0], pivot[1]};
  if (auto it = j.find("pixelsPerUnit"); it != j.end() && it->is_number() && it->get<float>() > 0)
    s.pixelsPerUnit = it->get<float>();
  for (float& b : s.border) b = std::max(0.f, b);
}

}  // namespace

std::shared_ptr<Image> Shapes::RoundedRectImage(int width, int height, float radius) {
  width = std::max(1, width);
  height = std::max(1, height);
  float hw = width / 2.f, hh = height / 2.f;
  // A radius beyond half the shorter side is cut back: 40x20 with radius 50 uses 10, which gives a
  // pill shape.
  float r = std::clamp(radius, 0.f, std::min(hw, hh));
  return Rasterise(width, height, [=](float x, float y) {
    // Taking absolute values folds the four corners into one, and qx, qy are then measured from
    // that corner's arc centre. For 10x10 with radius 3, the pixel centre (9.5, 9.5) has qx = qy =
    // 2.5, so d is about 0.54 and the pixel is transparent; (9.5, 5.5) gives d = -0.5 and is
    // opaque.
    float qx = std::abs(x - hw) - (hw - r), qy = std::abs(y - hh) - (hh - r);
    float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - r;
  });
}

std::shared_ptr<Image> Shapes::CircleImage(int diameter) {
  diameter = std::max(1, diameter);
  float r = diameter / 2.f;
  return Rasterise(diameter, diameter, [=](float x, float y) { return std::hypot(x - r, y - r) - r; });
}

std::shared_ptr<Image> Shapes::RingImage(int diameter, float thickness) {
  diameter = std::max(1, diameter);
  float r = diameter / 2.f;
  float t = std::clamp(thickness, 0.f, r);
  // The ring is a band around this middle radius. Diameter 128 with thickness 8 gives mid 60, so
  // the band runs from 56 to 64; a thickness equal to the radius fills the disc.
  float mid = r - t / 2;
  return Rasterise(diameter, diameter, [=](float x, float y) { return std::abs(std::hypot(x - r, y - r) - mid) - t / 2; });
}

std::shared_ptr<Image> Shapes::LineCapImage(int diameter) {
  // At least 2, so that the half-width image is still one pixel wide.
  diameter = std::max(2, diameter);
  int w = diameter / 2;
  float r = diameter / 2.f;
  // Disc centred on the middle of the left edge; only its right half lies in the image.
  return Rasterise(w, diameter, [=](float x, float y) { return std::hypot(x, y - r) - r; });
}

Sprite Shapes::RoundedRect(float radius) {
  int r = std::max(1, static_cast<int>(std::ceil(radius)));
  // Two pixels remain between the borders as the stretchable middle: radius 7.5 rounds up to r =
  // 8, giving side 18 with borders of 8.
  int side = 2 * r + 2;
  Sprite s = MakeSprite(RoundedRectImage(side, side, radius));
  for (float& b : s.border) b = static_cast<float>(r);
  return s;
}

Sprite Shapes::RoundedOutline(float radius, float thickness) {
  int r = std::max(1, static_cast<int>(std::ceil(radius)));
  int side = 2 * r + 2;
  const float hw = side / 2.f;
  const float rr = std::clamp(radius, 0.f, hw);
  const float t = std::clamp(thickness, 0.f, rr);
  Sprite s = MakeSprite(Rasterise(side, side, [=](float x, float y) {
    float qx = std::abs(x - hw) - (hw - rr), qy = std::abs(y - hw) - (hw - rr);
    float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
    float d = std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - rr;
    // With t = 2, a point 1 pixel inside the outer edge has d = -1 and yields -1, opaque; at d =
    // -3 it yields 1, transparent.
    return std::max(d, -d - t);  // inside the outer edge, outside the inner one
  }));
  // The thickness was clamped to the radius, so the straight edges of the outline lie wholly
  // within this border.
  for (float& b : s.border) b = static_cast<float>(r);
  return s;
}

Sprite Shapes::Circle(int diameter) { return MakeSprite(CircleImage(diameter)); }

// RingImage takes the diameter first; int and float convert silently, so swapped arguments would
// still compile.
Sprite Shapes::Ring(float thickness, int diameter) { return MakeSprite(RingImage(diameter, thickness)); }

Sprite Shapes::LineCap(int diameter) {
  Sprite s = MakeSprite(LineCapImage(diameter));
  // Puts the pivot on the disc's centre, the middle of the flat left edge, so the cap turns about
  // the point where it meets a line.
  s.pivot = {0.f, 0.5f};
  return s;
}

Sprite Shapes::White() {
  auto img = std::make_shared<Image>(4, 4);
  std::fill(img->pixels(), img->pixels() + 4 * 4 * 4, uint8_t{255});
  return MakeSprite(std::move(img));
}

std::string Sprites::ResourcePath(std::string_view name) { return CurrentAssetRoot() + "/" + std::string(name) + ".png"; }

// Returns null when the name cannot be resolved. Registered names win over builtin names and files
// of the same name.
std::shared_ptr<const Sprite> Sprites::Get(std::string_view name) {
  Binding().Get();  // before locking: attaching clears the cache
  auto& c = Cache();
  std::unique_lock lock(c.mutex);
  std::string key(name);
  if (auto it = c.registered.find(key); it != c.registered.end()) return it->second;
  if (auto it = c.makers.find(key); it != c.makers.end()) {
    // Holds its own reference, because another thread may erase or replace the map entry once the
    // lock is released.
    const std::shared_ptr<const std::function<Sprite()>> maker = it->second;
    // The maker runs unlocked so that it can use Sprites itself without deadlock. It must not
    // fetch its own name, whose entry stays in `makers` until it returns. Two threads may both run
    // it; the later one finds the entry gone and returns the sprite already stored.
    lock.unlock();
    Sprite made = (*maker)();
    made.name = key;
    auto sp = std::make_shared<const Sprite>(std::move(made));
    lock.lock();
    // Kept unless the name was registered again while it was being made.
    if (auto again = c.makers.find(key); again != c.makers.end() && again->second == maker) {
      c.makers.erase(again);
      c.registered[key] = sp;
    } else if (auto now = c.registered.find(key); now != c.registered.end()) {
      return now->second;
    }
    // Also reached when the cache was cleared or a newer maker was registered meanwhile; the
    // caller then gets this sprite, but it is not cached.
    return sp;
  }

  constexpr std::string_view kBuiltin = "builtin/";
  if (name.substr(0, kBuiltin.size()) == kBuiltin) {
    if (auto it = c.builtins.find(key); it != c.builtins.end()) return it->second;
    auto made = MakeBuiltin(name.substr(kBuiltin.size()));
    if (!made) {
      // insert reports true only for a new key, which limits the log to the first failure.
      if (c.reportedMissing.insert(key).second) Log::Errorf("sprite: unknown builtin sprite '{}'", key);
      return nullptr;
    }
    made->name = key;
    auto sp = std::make_shared<const Sprite>(std::move(*made));
    c.builtins.emplace(key, sp);
    return sp;
  }

  // Files are cached by path, so another asset root finds its own files.
  std::string root = CurrentAssetRoot();
  std::string path = root + "/" + key + ".png";
  if (auto it = c.files.find(path); it != c.files.end()) return it->second;
  // A failed path is not tried again, so a file added later is found only after the set is
  // cleared.
  if (c.reportedMissing.count(path)) return nullptr;
  // Passing an error code keeps exists from throwing; a file system error counts as a missing
  // file.
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    c.reportedMissing.insert(path);
    Log::Errorf("sprite: missing sprite '{}' (no file '{}')", key, path);
    return nullptr;
  }
  auto img = Image::LoadPng(path);
  if (!img) {
    c.reportedMissing.insert(path);
    Log::Errorf("sprite: cannot load sprite '{}'", key);
    return nullptr;
  }
  Sprite s = MakeSprite(std::move(img));
  s.name = key;
  // Must happen before the sprite becomes shared and const below.
  ApplySidecar(root + "/" + key + ".json", s);
  auto sp = std::make_shared<const Sprite>(std::move(s));
  c.files.emplace(path, sp);
  return sp;
}

void Sprites::Register(const std::string& name, Sprite sprite) {
  auto& c = Cache();
  std::lock_guard lock(c.mutex);
  sprite.name = name;
  c.makers.erase(name);
  // Replaces the map entry only: holders of the earlier pointer keep the old sprite until they
  // call Get again.
  c.registered[name] = std::make_shared<const Sprite>(std::move(sprite));
}

// Nothing is made here; the first Get of the name runs the maker. Replacing a maker while it runs
// keeps its result out of the cache.
void Sprites::RegisterMaker(const std::string& name, std::function<Sprite()> make) {
  auto& c = Cache();
  std::lock_guard lock(c.mutex);
  c.registered.erase(name);
  c.makers[name] = std::make_shared<const std::function<Sprite()>>(std::move(make));
}

// Registrations go as well, so those names must be registered again, while sprites already handed
// out live on through their shared pointers.
void Sprites::ClearCache() {
  auto& c = Cache();
  std::lock_guard lock(c.mutex);
  c.registered.clear();
  c.makers.clear();
  c.builtins.clear();
  c.files.clear();
  c.reportedMissing.clear();
}

}  // namespace engine
