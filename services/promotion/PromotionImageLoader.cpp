/*
 * Finds a picture in memory, then on disk, then on the network, and hands it to a callback. The
 * slower paths run as routines on the caller's component and put their result in the memory cache,
 * so the next request for that address can be answered at once. HttpWait joins the HTTP callback
 * to these routines through a small shared state.
 */
#include "services/promotion/PromotionImageLoader.h"

#include "engine/core/Log.h"
#include "engine/net/Http.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "framework/LogUtil.h"
#include "services/promotion/PromotionRecords.h"

// The callback holds its own share of the state, so an answer that comes after the waiting routine
// is gone still writes to live memory.
std::function<void(const engine::HttpResponse&)> HttpWait::Callback() const {
  std::shared_ptr<State> s = state;
  return [s](const engine::HttpResponse& r) {
    s->response = r;
    s->done = true;
  };
}

engine::WaitUntil HttpWait::Done() const {
  const State* s = state.get();  // plain pointer: the routine holds `state`
  return engine::WaitUntil([s] { return s->done; });
}

PromotionImageLoader& PromotionImageLoader::GetSingleton() {
  static PromotionImageLoader loader;
  return loader;
}

std::string PromotionImageLoader::CacheFolder() { return engine::Platform::persistentDataPath() + "/ImageCache/"; }

std::string PromotionImageLoader::CacheFile(const std::string& url) {
  return CacheFolder() + std::to_string(PromotionHash(url));
}

// The image must not be null. The region is in pixels: a 720 by 1280 picture gives {0, 0, 720,
// 1280}.
PromotionSprite PromotionImageLoader::MakeSprite(const std::shared_ptr<engine::Image>& image, const std::string& url) {
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->name = "promotion:" + std::to_string(PromotionHash(url));
  sprite->image = image;
  sprite->region = {0, 0, static_cast<float>(image->width()), static_cast<float>(image->height())};
  sprite->pivot = {0, 0};
  return sprite;
}

void PromotionImageLoader::loadImage(engine::Component* component, const std::string& url, Done done) {
  PromotionSprite cached;
  if (spriteCache_.TryGet(PromotionHash(url), cached)) {
    if (done) done(url, cached);
    return;
  }
  engine::Files::CreateDirectories(CacheFolder());
  if (engine::Files::Exists(CacheFile(url)))
    engine::StartRoutine(component, FromDisk(url, std::move(done)));
  else
    engine::StartRoutine(component, Download(url, std::move(done)));
}

engine::Routine PromotionImageLoader::FromDisk(std::string url, Done done) {
  // Waiting a frame first keeps done from running inside the caller's loadImage call.
  co_await engine::NextFrame{};
  auto bytes = engine::Files::ReadAllBytes(CacheFile(url));
  std::shared_ptr<engine::Image> image = bytes ? engine::Image::FromPngBytes(*bytes) : nullptr;
  if (!image) {
    LogUtil::LogError("promotion picture: the cached file does not decode; it is fetched again");
    // Without the delete, a failed download would leave the bad file to be found again by the next
    // request. Download takes over done, so this routine must return without calling it.
    engine::Files::Delete(CacheFile(url));
    co_await Download(url, std::move(done));
    co_return;
  }
  PromotionSprite sprite = MakeSprite(image, url);
  spriteCache_.Set(PromotionHash(url), sprite);
  if (done) done(url, sprite);
}

engine::Routine PromotionImageLoader::Download(std::string url, Done done) {
  // Only a failed attempt advances the count; success leaves through co_return. With RETRY_COUNT
  // 3, the third failure ends the loop and done gets an empty address and a null picture.
  for (int failures = 0; failures < RETRY_COUNT;) {
    ++downloads_;
    HttpWait wait;
    engine::Http::Get(url, {}, DOWNLOAD_TIME_OUT, wait.Callback());
    co_await wait.Done();
    const engine::HttpResponse& r = wait.state->response;
    if (r.ok()) {
      std::shared_ptr<engine::Image> image = engine::Image::FromPngBytes(r.body);
      if (image && image->SaveJpg(CacheFile(url))) {
        PromotionSprite sprite = MakeSprite(image, url);
        // Cached before done runs, so a callback that asks for the same address gets a memory hit.
        spriteCache_.Set(PromotionHash(url), sprite);
        if (done) done(url, sprite);
        co_return;
      }
    }
    ++failures;
    LogUtil::LogWarning("promotion picture: attempt " + std::to_string(failures) + " failed: " +
                        (r.error.empty() ? "status " + std::to_string(r.status) : r.error));
  }
  if (done) done(std::string(), nullptr);
}

void PromotionImageLoader::ResetForTests() {
  spriteCache_.Clear();
  downloads_ = 0;
}
