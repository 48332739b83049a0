// FontLoader: fonts by name, loaded once and handed out.
//
// A font is what a text label draws with: "Arial" and the engine's other built-in families
// ("Liberation Sans", "WenQuanYi Micro Hei") are built in; any other name is the font
// resource "font/<name>" (.ttf or .otf under the asset root). LoadFont is synchronous: the
// callback runs before it returns, with the font or null when the resource is missing. A
// name whose font failed to load is kept without a font and loaded anew at every request.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "framework/Singleton.h"

struct Font {
  std::string name;        // the name it was asked for
  std::string engineName;  // what a label's `font` field holds to draw with it
};

class FontLoader : public MonoSingleton<FontLoader> {
 public:
  using Callback = std::function<void(std::shared_ptr<const Font>)>;

  void LoadFont(const std::string& fontName, const Callback& callback = nullptr);
  // The font name a label's `font` field stands for ("font/Foo" -> "Foo").
  static std::string FontNameOfLabel(std::string_view engineFont);
  // Fonts actually loaded from disk or the built-in table (for tests and diagnostics).
  int loadCount() const { return loadCount_; }

 private:
  std::map<std::string, std::shared_ptr<const Font>, std::less<>> fonts;
  int loadCount_ = 0;
};
