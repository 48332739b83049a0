/*
 * Stores the text in the app before trying SDL's clipboard, so lastText() returns it even when
 * there is no display or SDL refuses it.
 */
#include "shell/settings/SettingsClipboard.h"

#include <SDL2/SDL.h>

#include "framework/LogUtil.h"

bool SettingsClipboard::SetText(const std::string& text) {
  lastText_ = text;
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
    LogUtil::Log("SettingsClipboard: no display, the text is kept only in the app");
    return false;
  }
  if (SDL_SetClipboardText(text.c_str()) != 0) {
    LogUtil::LogError(std::string("SettingsClipboard: the clipboard refused the text: ") + SDL_GetError());
    return false;
  }
  return true;
}
