// ShareManager: sharing the app from the puzzle screen, the level result and the settings.
//
// Contract:
// - enShareType (its value goes into the link): levelpass 1, askfriend 2, setting 3.
// - GetShareText(type): the localised "str_Only10people" for askfriend, else
//   "str_Ihavesolveda", then "\n", then composeShareUrl(type).
// - composeShareUrl(from): the maker's service base (test base in a test client) +
//   "/api/kivora/link?p=1&f=" + the type's number.
// - ShareImage(text, type): on a later frame renders the whole screen, writes it as JPEG to
//   "level_share.jpg" in the data folder and shares it with `text` (the link is always the
//   askfriend one).
// - ShareLevelSettleMent(levelUp): makes the share card (the settings' shareCardTemplate:
//   "Camera", "Canvas", "Canvas/Image", "Canvas/Image/txtGameName", "Canvas/Image/txtDiff"),
//   with the game's name and "<difficulty>\r\nLV <level + 1>"; one frame later renders the
//   card's own camera into an offscreen target of the canvas's size, reads the block of the
//   "Canvas/Image" size from the middle of it (lower-left corner at ((cw - iw) / 2,
//   (ch - ih) / 2)), writes it as PNG to "levelsettlement_share.png", shares it with
//   GetShareText(levelpass) and destroys the card. The card's camera never draws on screen.
// - ShareResourceImage(text, type): shares getShareFilePath() with text; nothing is shared
//   (logged) when that picture cannot be written.
// - getShareFilePath(): "<data dir>/share.png"; when missing it is written once from the
//   resource picture shareResource, "share" (the build draws it, services/share/SharePicture.h;
//   an asset root without it gets the share card drawn with the product's name instead) and
//   reused after; "" when it cannot be written.
// - CaptureBlock(canvasW, canvasH, imageW, imageH): the lower-left corner of the middle block.
// Main thread only.
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Image.h"
#include "engine/time/Routine.h"
#include "framework/Singleton.h"

enum class enShareType : int { levelpass = 1, askfriend = 2, setting = 3 };

class ShareManager : public BaseMonoSingleton<ShareManager> {
 public:
  static constexpr const char* SHARE_IMG_PATH = "share.png";
  // The resource picture the invite shares ("share"; tests point it elsewhere).
  static inline std::string shareResource = "share";
  static constexpr const char* kScreenshotFile = "level_share.jpg";
  static constexpr const char* kCardFile = "levelsettlement_share.png";

  static std::string GetShareText(enShareType type);
  static std::string composeShareUrl(enShareType from);
  static void ShareImage(const std::string& shareText, enShareType type);
  static void ShareLevelSettleMent(bool levelUp);
  static void ShareResourceImage(const std::string& shareText, enShareType type);
  static std::string getShareFilePath();
  static std::string shareLevelPrefabPath();
  static std::string DataFile(const char* name);
  struct Block {
    int x, y;
  };
  static Block CaptureBlock(int canvasWidth, int canvasHeight, int imageWidth, int imageHeight);

  // Compatibility reads for the shell's tests: the last share text and the shares started.
  static inline std::string lastShare;
  static inline int shareCount = 0;

 private:
  static engine::GameObject* MakeCard(const std::string& gameName, const std::string& diffText);
  // Renders a card and answers its picture (the "Canvas/Image" block); null on failure.
  static std::shared_ptr<engine::Image> CaptureCard(engine::GameObject* card);
  static engine::Routine ScreenshotTask(std::string shareText);
  static engine::Routine CardTask(engine::Ref<engine::GameObject> card, std::string shareText, std::string path);
};
