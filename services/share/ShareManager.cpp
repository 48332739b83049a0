/*
 * Builds the text, link and picture of a share and hands them to ShareUtil::ShareNative.
 * ShareImage and ShareLevelSettleMent start a routine on the singleton that waits a frame, makes
 * the picture and writes it; ShareResourceImage does its work at once from a cached file. The
 * level card and the fallback invite picture both go through MakeCard and CaptureCard. On each
 * path the picture is saved before the share, and a failed save ends it.
 */
#include "services/share/ShareManager.h"

#include "data/flow/LevelManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shapes.h"
#include "engine/scene/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/world/Camera.h"
#include "framework/ClientVersion.h"
#include "framework/LogUtil.h"
#include "framework/text/MultiUtils.h"
#include "services/share/ShareUtil.h"
#include "services/support/DeviceInfo.h"
#include "services/support/ServiceSettings.h"

namespace {

// A missing card, path or Text component is passed over, so a template may leave out a label.
void SetText(engine::GameObject* card, const char* path, const std::string& text) {
  engine::GameObject* g = card ? card->Find(path) : nullptr;
  if (auto* t = g ? g->GetComponent<engine::ui::Text>() : nullptr) t->text = text;
}

// A missing object gives a zero size, which CaptureCard refuses.
engine::Vec2 RectSize(engine::GameObject* g) { return g ? g->transform().rect().size() : engine::Vec2{0, 0}; }

// Counts shares asked for, not finished: the routines call this before their picture exists.
void Record(const std::string& text) {
  ShareManager::lastShare = text;
  ++ShareManager::shareCount;
}

}  // namespace

std::string ShareManager::shareLevelPrefabPath() { return ServiceSettings::Get().shareCardTemplate; }

std::string ShareManager::DataFile(const char* name) { return engine::Platform::persistentDataPath() + "/" + name; }

std::string ShareManager::composeShareUrl(enShareType from) {
  return ServiceSettings::Get().ServiceBase(ClientVersion::IsTestClient()) + "/api/kivora/link" + "?p=" +
         DeviceInfo::PlatformCode() + "&f=" + std::to_string(static_cast<int>(from));
}

std::string ShareManager::GetShareText(enShareType type) {
  const std::string text = MultiUtils::GetString(type == enShareType::askfriend ? "str_Only10people" : "str_Ihavesolveda");
  return text + "\n" + composeShareUrl(type);
}

// Integer division drops an odd pixel. A 1080 by 1920 canvas with an 800 by 1000 image gives (140,
// 460).
ShareManager::Block ShareManager::CaptureBlock(int canvasWidth, int canvasHeight, int imageWidth, int imageHeight) {
  return {(canvasWidth - imageWidth) / 2, (canvasHeight - imageHeight) / 2};
}

// The caller owns the returned card and has to destroy it. The objects checked here are the ones
// CaptureCard later uses without a null check, so both must change together.
engine::GameObject* ShareManager::MakeCard(const std::string& gameName, const std::string& diffText) {
  const std::string path = shareLevelPrefabPath();
  engine::GameObject* card = path.empty() ? nullptr : engine::Template::Instantiate(path);
  engine::GameObject* cameraObject = card ? card->Find("Camera") : nullptr;
  auto* camera = cameraObject ? cameraObject->GetComponent<engine::Camera>() : nullptr;
  // The camera test comes first: a camera can only have come from a card, so the later Find calls
  // never run on null.
  if (!camera || !card->Find("Canvas") || !card->Find("Canvas/Image")) {
    LogUtil::LogError("ShareManager: the share card template " + path + " could not be made");
    if (card) engine::GameObject::Destroy(card);
    return nullptr;
  }
  // The card's camera renders only into the share picture, never onto the screen.
  camera->SetEnabled(false);
  SetText(card, "Canvas/Image/txtGameName", gameName);
  SetText(card, "Canvas/Image/txtDiff", diffText);
  return card;
}

// Expects a card that MakeCard accepted, and leaves destroying it to the caller.
std::shared_ptr<engine::Image> ShareManager::CaptureCard(engine::GameObject* card) {
  auto* camera = card->Find("Camera")->GetComponent<engine::Camera>();
  // Placed for the current screen first: a card made this frame has not been laid out yet.
  if (auto* canvas = card->Find("Canvas")->GetComponent<engine::ui::Canvas>()) engine::ui::UpdateRootCanvas(canvas);
  const engine::Vec2 canvasSize = RectSize(card->Find("Canvas"));
  const engine::Vec2 imageSize = RectSize(card->Find("Canvas/Image"));
  const int cw = static_cast<int>(canvasSize.x), ch = static_cast<int>(canvasSize.y);
  const int iw = static_cast<int>(imageSize.x), ih = static_cast<int>(imageSize.y);
  // The block must fit inside the canvas; otherwise its offsets would turn negative and the row
  // copy below would read outside the target.
  if (cw <= 0 || ch <= 0 || iw <= 0 || ih <= 0 || iw > cw || ih > ch) {
    LogUtil::LogError("ShareManager: the share card has no size to capture");
    return nullptr;
  }
  // The size is checked again on the result because the copy uses cw as the row length of the
  // target.
  std::shared_ptr<engine::Image> target = engine::ui::RenderCameraToImage(*camera, cw, ch);
  if (!target || target->width() != cw || target->height() != ch) return nullptr;
  const Block b = CaptureBlock(cw, ch, iw, ih);
  // The block's corner is counted from the bottom; the picture's rows run from the top.
  const int top = ch - b.y - ih;
  // The flip matters when the margin is odd: with ch 101 and ih 50 the corner is at 25 from the
  // bottom, so top is 101 - 25 - 50 = 26 and rows 26 to 75 are taken.
  auto out = std::make_shared<engine::Image>(iw, ih);
  // Copied row by row, since a target row is cw pixels long and an output row only iw, at four
  // bytes a pixel.
  for (int y = 0; y < ih; ++y)
    std::copy_n(target->pixels() + ((static_cast<size_t>(top + y) * cw) + b.x) * 4, static_cast<size_t>(iw) * 4,
                out->pixels() + static_cast<size_t>(y) * iw * 4);
  return out;
}

void ShareManager::ShareImage(const std::string& shareText, enShareType) {
  Record(shareText);
  ShareManager* self = Instance();
  if (!self) return;
  engine::StartRoutine(self, ScreenshotTask(shareText));
}

// Takes the text by value: the routine goes on after ShareImage has returned, when a reference
// could point to a string that is gone.
engine::Routine ShareManager::ScreenshotTask(std::string shareText) {
  co_await engine::NextFrame{};
  engine::RenderSystem* rs = engine::RenderSystem::Get();
  if (!rs) {
    LogUtil::LogError("ShareManager: no renderer to take the screenshot");
    co_return;
  }
  // Draws a frame right before reading the pixels, so the picture shows the scene as it stands
  // after the wait.
  rs->RenderFrame();
  std::shared_ptr<engine::Image> shot = rs->backend().ReadPixels();
  const std::string path = DataFile(kScreenshotFile);
  if (!shot || !shot->SaveJpg(path)) co_return;
  ShareUtil::ShareNative(shareText, path, composeShareUrl(enShareType::askfriend), "");
}

// The flag is ignored; both values give the same card and text.
void ShareManager::ShareLevelSettleMent(bool) {
  const std::string text = GetShareText(enShareType::levelpass);
  Record(text);
  ShareManager* self = Instance();
  if (!self) return;
  const SaveSectionInfo* section = LevelManager::getCurrentSection();
  // currentLevel counts from zero, so 4 is shown as "LV 5". Without a current section the
  // difficulty line is empty.
  const std::string diff = (section ? section->difficulty : std::string()) + "\r\nLV " +
                           std::to_string(LevelManager::currentLevel + 1);
  engine::GameObject* card = MakeCard(LevelManager::gameName, diff);
  if (!card) return;
  // The card is passed as a Ref because it has to live through a frame in which something else may
  // destroy it.
  engine::StartRoutine(self, CardTask(engine::Ref<engine::GameObject>(card), text, DataFile(kCardFile)));
}

engine::Routine ShareManager::CardTask(engine::Ref<engine::GameObject> card, std::string shareText, std::string path) {
  co_await engine::NextFrame{};
  // The card may have gone during the wait; then there is nothing to capture or destroy.
  if (!card) co_return;
  std::shared_ptr<engine::Image> picture = CaptureCard(card.get());
  // Destroyed before the picture is checked, so a failed capture or save leaves no card behind.
  engine::GameObject::Destroy(card.get());
  if (!picture || !picture->SavePng(path)) co_return;
  ShareUtil::ShareNative(shareText, path, composeShareUrl(enShareType::levelpass), "");
}

// A file already in the data folder wins without a look at its content, so a changed shareResource
// or card shows only once that file is removed.
std::string ShareManager::getShareFilePath() {
  const std::string path = DataFile(SHARE_IMG_PATH);
  if (engine::Files::Exists(path)) return path;
  // The resource picture when the asset root has one, else the share card drawn with the
  // product's name.
  std::shared_ptr<engine::Image> picture;
  const std::string resource = engine::Sprites::ResourcePath(shareResource);
  if (!resource.empty() && engine::Files::Exists(resource)) picture = engine::Image::LoadPng(resource);
  if (!picture)
    if (engine::GameObject* card = MakeCard(DeviceInfo::ProductName(), MultiUtils::GetString("str_Ihavesolveda"))) {
      // Captured in the same call that made the card, with no frame between, so this relies on the
      // layout pass inside CaptureCard.
      picture = CaptureCard(card);
      engine::GameObject::Destroy(card);
    }
  // The order counts: the null test guards the save, and the file is looked for only after a save
  // that reported success.
  if (!picture || !picture->SavePng(path) || !engine::Files::Exists(path)) {
    LogUtil::LogError("ShareManager: the invite picture could not be made");
    return "";
  }
  return path;
}

void ShareManager::ShareResourceImage(const std::string& shareText, enShareType type) {
  const std::string path = getShareFilePath();
  // Nothing is shared without its picture (the chooser would get a file that is not there).
  if (path.empty()) return;
  // Recorded only once the picture exists, unlike the two routine-based shares.
  Record(shareText);
  ShareUtil::ShareNative(shareText, path, composeShareUrl(type), "");
}
