// PromotionImageLoader: the promotion pictures, from a memory cache of five, a disk cache,
// or the network (one instance, GetSingleton()).
//
// Contract:
// - Pictures are keyed by PromotionHash(address). The memory cache is an LRUCache of
//   capacity 5; the disk cache is the folder "<data dir>/ImageCache/" (made on first use)
//   with one JPEG per picture named by the decimal key.
// - loadImage(component, url, done): done(url, picture) at once from the memory cache;
//   else, from the disk file when it exists (a routine on `component`, next frame), putting
//   it in the memory cache; else by download: a routine on `component` that requests the
//   address (time-out DOWNLOAD_TIME_OUT s), decodes the body, writes the disk file, makes a
//   picture of the whole image with its pivot at (0, 0), caches it and calls done. A
//   transport error, an undecodable body or a failed disk write counts as a failed attempt;
//   after RETRY_COUNT attempts done(url, null). Only http and https addresses are fetched
//   (another scheme fails each attempt). A disk file that does not decode is treated as
//   absent. `done` never runs inside loadImage except for a memory hit.
// Main thread only (the cache itself may be read from any thread).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/net/Http.h"
#include "engine/render/Image.h"
#include "engine/time/Routine.h"
#include "services/promotion/LRUCache.h"

using PromotionSprite = std::shared_ptr<engine::Sprite>;

class PromotionImageLoader {
 public:
  static constexpr int RETRY_COUNT = 3;
  static constexpr double DOWNLOAD_TIME_OUT = 10;
  static constexpr int kMemoryCapacity = 5;
  using Done = std::function<void(const std::string& url, PromotionSprite sprite)>;

  static PromotionImageLoader& GetSingleton();

  void loadImage(engine::Component* component, const std::string& url, Done done);

  static std::string CacheFolder();
  static std::string CacheFile(const std::string& url);
  LruPromotion::LRUCache<int, PromotionSprite>& spriteCache() { return spriteCache_; }
  // Download attempts made so far (all loaders of the run).
  int downloads() const { return downloads_; }
  void ResetForTests();

 private:
  PromotionImageLoader() = default;
  engine::Routine Download(std::string url, Done done);
  engine::Routine FromDisk(std::string url, Done done);
  static PromotionSprite MakeSprite(const std::shared_ptr<engine::Image>& image, const std::string& url);

  LruPromotion::LRUCache<int, PromotionSprite> spriteCache_{kMemoryCapacity};
  int downloads_ = 0;
};

// Waits for one engine::Http answer inside a routine:
//   HttpWait wait; engine::Http::Get(url, {}, t, wait.Callback()); co_await wait.Done();
struct HttpWait {
  struct State {
    bool done = false;
    engine::HttpResponse response;
  };
  std::shared_ptr<State> state = std::make_shared<State>();
  std::function<void(const engine::HttpResponse&)> Callback() const;
  engine::WaitUntil Done() const;
};
