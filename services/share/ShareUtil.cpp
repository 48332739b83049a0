/*
 * Remembers the last share, counts it and puts its text on the clipboard.
 */
#include "services/share/ShareUtil.h"

#include <SDL2/SDL.h>

#include "engine/core/Log.h"

void ShareUtil::ShareNative(const std::string& shareText, const std::string& imagePath, const std::string& url,
                            const std::string& subject) {
  last_ = {shareText, imagePath, url, subject};
  ++count_;
  // The app's own copy is set first, so the text stays readable without video or when SDL refuses
  // it.
  clipboard_ = shareText;
  engine::Log::Info("share: " + imagePath);
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_SetClipboardText(shareText.c_str()) != 0)
    engine::Log::Warning(std::string("share: the system clipboard refused the text: ") + SDL_GetError());
  engine::Log::Info("share: copied to the clipboard: " + shareText);
}

void ShareUtil::ResetForTests() {
  clipboard_.clear();
  last_ = {};
  count_ = 0;
}
