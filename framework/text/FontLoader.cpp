/*
 * Resolves font names to shared Font records and caches them by name. LoadFont runs the callback
 * before it returns, with a null font if none was found.
 */
#include "framework/text/FontLoader.h"

#include <array>

#include "engine/scene/Resources.h"
#include "framework/LogUtil.h"

namespace {
constexpr std::array<std::string_view, 3> kBuiltIn = {"Arial", "Liberation Sans", "WenQuanYi Micro Hei"};
constexpr std::string_view kFontRoot = "font/";
}  // namespace

// Undoes the prefix LoadFont puts on file fonts: "font/Foo" gives "Foo", while "Arial" comes back
// unchanged.
std::string FontLoader::FontNameOfLabel(std::string_view engineFont) {
  if (engineFont.substr(0, kFontRoot.size()) == kFontRoot)
    return std::string(engineFont.substr(kFontRoot.size()));
  return std::string(engineFont);
}

void FontLoader::LoadFont(const std::string& fontName, const Callback& callback) {
  std::shared_ptr<const Font> font;
  auto it = fonts.find(fontName);
  if (it != fonts.end()) font = it->second;
  // A name cached without a font gets here again, so a failed load is retried on the next request;
  // loadCount_ counts such attempts too.
  if (!font) {
    ++loadCount_;
    bool builtIn = false;
    for (auto b : kBuiltIn) builtIn = builtIn || fontName == b;
    if (builtIn) {
      font = std::make_shared<const Font>(Font{fontName, fontName});
    } else {
      std::string path = std::string(kFontRoot) + fontName;
      if (engine::Resources::IsValidPath(path) && engine::Resources::FindFile(path, {".ttf", ".otf"}))
        font = std::make_shared<const Font>(Font{fontName, path});
      else
        LogUtil::LogError("FontLoader: the font " + fontName + " was not found");
    }
    // The first entry of a name stays; a failed load leaves the name without a font.
    auto [slot, added] = fonts.try_emplace(fontName, font);
    // try_emplace does not overwrite, so a retry that succeeds has to fill the empty entry here.
    if (!added && !slot->second) slot->second = font;
  }
  if (callback) callback(font);
}
