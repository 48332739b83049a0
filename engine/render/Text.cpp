/*
 * Turns styled UTF-8 text into an image, with a measuring path that stops after layout. A request
 * is decoded to code points, parsed into characters that each carry a colour, size and boldness,
 * laid out into lines of glyph items, then drawn glyph by glyph into a pixel buffer placed
 * relative to the text box. One process-wide font system holds resolved fonts, opened faces with
 * their glyph caches, mapped files and finished results. It takes no lock itself: the entry points
 * that use it hold its mutex for the whole call. Surplus faces are closed before a layout starts,
 * because layout and drawing keep raw pointers to faces and bitmaps.
 */
#include "engine/render/Text.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Stands in for a "font/" resource that has no file, and is what names such as Arial map to.
constexpr const char* kLatinFamily = "Liberation Sans";
// Consulted glyph by glyph when the main face lacks a character, and as the base face when the
// style's own font cannot be opened.
constexpr const char* kFallbackFamily = "WenQuanYi Micro Hei";
constexpr size_t kMaxCachedResults = 2000;
// 67,108,864 bytes, counted in Store at four bytes a pixel. Either limit alone starts eviction.
constexpr size_t kMaxCachedBytes = 64u << 20;
// A soft limit: one best-fit render opens a face for each size it tries and may go past it until
// the next TrimFaces.
constexpr size_t kMaxOpenFaces = 64;
constexpr int kMaxPixelSize = 1000;
// Applied per axis after the image has grown to overflowing ink. A full 8192 x 8192 image still
// takes 256 MiB.
constexpr int kMaxImageSide = 8192;

// ---------------------------------------------------------------------------------------
// UTF-8

// Decodes UTF-8; malformed sequences become U+FFFD.
std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    // The leading bits give the sequence length: 0xE2 >> 4 is 14, so three bytes. Stray
    // continuation bytes (0x80 to 0xBF) and bytes from 0xF8 up match no pattern and give 0.
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
      out.push_back(0xFFFD);
      // Only one byte is skipped on an error, so decoding resumes at the next valid lead byte.
      // Text cut off after E2 82 gives two U+FFFD, one for each byte.
      ++i;
      continue;
    }
    char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((c >> 6) != 2) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (c & 0x3F);
    }
    // Smallest code point each length may encode, indexed by length; anything below it is an
    // overlong form. C1 81 decodes to 0x41, which is under 0x80, so it is refused. Surrogates and
    // values above 0x10FFFF are refused by the same test.
    static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (!ok || cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(len);
  }
  return out;
}

// Inverse of DecodeUtf8 for one code point. It does not validate, so it relies on getting values
// DecodeUtf8 let through. U+20AC takes the three-byte branch and becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// ---------------------------------------------------------------------------------------
// Rich text

struct StyledChar {
  char32_t cp;
  Color color;
  int size;  // reference pixels
  bool bold;
};

// Matching is exact and lower case: "Red" finds nothing, and ParseRich then leaves the whole tag
// as literal text. "green" is half intensity, while "lime" is full green.
std::optional<Color> NamedColor(std::string_view name) {
  struct Named {
    const char* name;
    Color c;
  };
  static const Named kNames[] = {
      {"black", {0, 0, 0, 1}},       {"white", {1, 1, 1, 1}},      {"red", {1, 0, 0, 1}},
      {"green", {0, 0.5f, 0, 1}},    {"lime", {0, 1, 0, 1}},       {"blue", {0, 0, 1, 1}},
      {"yellow", {1, 1, 0, 1}},      {"cyan", {0, 1, 1, 1}},       {"magenta", {1, 0, 1, 1}},
      {"orange", {1, 0.647f, 0, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
  };
  for (const Named& n : kNames)
    if (name == n.name) return n.c;
  return std::nullopt;
}

// Strips one pair of matching quotes, so color="red" and color='red' read like color=red.
// Mismatched or single quotes stay and make the value fail to parse later.
std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) return v.substr(1, v.size() - 2);
  return v;
}

// Splits text into styled characters, applying <color=...>, <size=N> and <b> when rich
// text is on. A tag that is not recognised (or a closing tag with nothing open) stays as
// literal text; an opening tag that is never closed applies to the end.
std::vector<StyledChar> ParseRich(const std::u32string& text, const TextStyle& style, bool rich) {
  std::vector<StyledChar> out;
  out.reserve(text.size());
  // Stacks of open tags. The bottom entry is the style's own value and closing tags never pop it,
  // so back() is valid throughout.
  std::vector<Color> colors{style.color};
  std::vector<int> sizes{style.size};
  int boldDepth = (style.style == FontStyle::Bold || style.style == FontStyle::BoldItalic) ? 1 : 0;
  // Depth that comes from the style itself. A </b> may only undo a <b> from the text, so a bold
  // style cannot be switched off by a stray closing tag.
  const int boldBase = boldDepth;
  size_t i = 0;
  while (i < text.size()) {
    char32_t c = text[i];
    if (rich && c == U'<') {
      size_t close = text.find(U'>', i + 1);
      // Bounds the tag to 63 characters between the brackets, so a lone '<' far from any '>' is
      // treated as text without copying a long run.
      if (close != std::u32string::npos && close - i <= 64) {
        std::string tag;
        bool ascii = true;
        for (size_t k = i + 1; k < close; ++k) {
          // The cast below would cut a wider code point down to a byte and might make it look like
          // a tag letter, so such a tag is never matched.
          if (text[k] >= 0x80) ascii = false;
          tag += static_cast<char>(text[k]);
        }
        bool handled = false;
        if (ascii) {
          std::string_view t(tag);
          if (t == "b") {
            ++boldDepth;
            handled = true;
          } else if (t == "/b") {
            if (boldDepth > boldBase) {
              --boldDepth;
              handled = true;
            }
          } else if (t == "/color") {
            if (colors.size() > 1) {
              colors.pop_back();
              handled = true;
            }
          } else if (t == "/size") {
            if (sizes.size() > 1) {
              sizes.pop_back();
              handled = true;
            }
          } else if (t.substr(0, 6) == "color=") {
            std::string_view v = Unquote(t.substr(6));
            std::optional<Color> col;
            if (!v.empty() && v.front() == '#') col = Color::FromHex(v);
            else col = NamedColor(v);
            if (col) {
              colors.push_back(*col);
              handled = true;
            }
          } else if (t.substr(0, 5) == "size=") {
            std::string_view v = Unquote(t.substr(5));
            int n = 0;
            auto r = std::from_chars(v.data(), v.data() + v.size(), n);
            // The whole value must be a number from 1 to 500: "12px" stops the parse early, so
            // r.ptr is not at the end and the tag stays literal.
            if (r.ec == std::errc() && r.ptr == v.data() + v.size() && n > 0 && n <= 500) {
              sizes.push_back(n);
              handled = true;
            }
          }
        }
        // An unhandled tag falls through and only its '<' is emitted; scanning goes on with the
        // next character. In "<b<b>x" the first "<b" is therefore text and the second "<b>" still
        // turns on bold.
        if (handled) {
          i = close + 1;
          continue;
        }
      }
    }
    out.push_back({c, colors.back(), sizes.back(), boldDepth > 0});
    ++i;
  }
  return out;
}

// ---------------------------------------------------------------------------------------
// Character classes for line breaking

bool IsCjk(char32_t c) {
  // The first range is broad and takes in kana and CJK punctuation as well as ideographs. That is
  // why DoLayout also asks the two punctuation tests before it breaks next to such a character.
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Punctuation that must not start a line.
bool IsClosingPunct(char32_t c) {
  static constexpr std::u32string_view kClosing =
      U",.;:!?)]}%\u3001\u3002\uFF0C\uFF0E\uFF1A\uFF1B\uFF01\uFF1F\uFF09\uFF3D\uFF5D\u300D\u300F\u3011\u3009\u300B"
      U"\u3015\u2026\u2014\uFF5E\u00B7\u30FC\u201D\u2019";
  return kClosing.find(c) != std::u32string_view::npos;
}

// Punctuation that must not end a line.
bool IsOpeningPunct(char32_t c) {
  static constexpr std::u32string_view kOpening = U"([{\uFF08\uFF3B\uFF5B\u300C\u300E\u3010\u3008\u300A\u3014\u201C\u2018";
  return kOpening.find(c) != std::u32string_view::npos;
}

// Characters counted here are never drawn, do not count towards a line's width when they trail,
// and never cause a wrap by themselves.
bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000 || c == 0xA0; }

// ---------------------------------------------------------------------------------------
// Fonts

struct GlyphMetrics {
  // False when the font has no glyph for the character or its metrics could not be read; DoLayout
  // then tries the fallback font.
  bool provided = false;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
};

struct GlyphBitmap {
  int width = 0, height = 0;
  int ox = 0, oy = 0;  // top-left of the bitmap relative to the pen on the baseline
  std::vector<uint8_t> alpha;
};

// A font file mapped into memory, read-only, for the life of the font system: every face of
// the file reads its tables and glyphs from it, not through a seek and a read on the file.
struct MappedFile {
  void* data = nullptr;
  size_t size = 0;
  MappedFile() = default;
  // Not copyable, because two owners of one mapping would unmap the same range twice.
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile() {
    if (data) ::munmap(data, size);
  }
};

// A font file opened at one pixel size, with its glyph caches.
struct Face {
  // Not closed by Face, which has no destructor: FontSystem closes it, either in TrimFaces or in
  // its own destructor.
  TTF_Font* font = nullptr;
  int ascent = 0, descent = 0, height = 0, lineSkip = 0;
  std::unordered_map<char32_t, GlyphMetrics> metrics;
  std::unordered_map<char32_t, GlyphBitmap> bitmaps;
  // Value of FontSystem's use counter at the latest GetFace, not a time; the smallest one is
  // closed first.
  uint64_t lastUsed = 0;

  // Cached on first use, failures included: when the library reports an error the entry is reset
  // to all zeros and "not provided". The reference stays valid while the face lives, since an
  // unordered_map does not move its elements when it grows.
  const GlyphMetrics& Metrics(char32_t cp) {
    auto it = metrics.find(cp);
    if (it != metrics.end()) return it->second;
    GlyphMetrics m;
    m.provided = TTF_GlyphIsProvided32(font, cp) != 0;
    if (TTF_GlyphMetrics32(font, cp, &m.minx, &m.maxx, &m.miny, &m.maxy, &m.advance) != 0) m = {};
    return metrics.emplace(cp, m).first->second;
  }

  int Kerning(char32_t prev, char32_t cp) const { return TTF_GetFontKerningSizeGlyphs32(font, prev, cp); }

  // Renders the glyph once and keeps only its coverage. A failed render is cached as an empty
  // bitmap, which the drawing code skips, so it is not tried again for this face.
  const GlyphBitmap& Bitmap(char32_t cp) {
    auto it = bitmaps.find(cp);
    if (it != bitmaps.end()) return it->second;
    GlyphBitmap b;
    const GlyphMetrics& m = Metrics(cp);
    // White, because the colour is applied later in Blit; one cached bitmap then serves every text
    // colour.
    SDL_Surface* s = TTF_RenderGlyph32_Blended(font, cp, SDL_Color{255, 255, 255, 255});
    if (s) {
      SDL_Surface* argb = s->format->format == SDL_PIXELFORMAT_ARGB8888 ? s : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
      if (argb) {
        b.width = argb->w;
        b.height = argb->h;
        b.alpha.resize(static_cast<size_t>(b.width) * static_cast<size_t>(b.height));
        SDL_LockSurface(argb);
        for (int y = 0; y < b.height; ++y) {
          // Rows are stepped by pitch, which may be larger than width * 4, while the copy in
          // `alpha` is tightly packed.
          const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                              static_cast<size_t>(argb->pitch) * static_cast<size_t>(y));
          for (int x = 0; x < b.width; ++x)
            b.alpha[static_cast<size_t>(y) * static_cast<size_t>(b.width) + static_cast<size_t>(x)] =
                static_cast<uint8_t>(row[x] >> 24);
        }
        SDL_UnlockSurface(argb);
        if (argb != s) SDL_FreeSurface(argb);
      }
      SDL_FreeSurface(s);
      // The rendered surface starts at min(0, minx) left of the pen and ascent above the
      // baseline; it is taller than the font height when the glyph reaches further below
      // the descent (the extra rows are at the bottom) or above the ascent (at the top).
      b.ox = std::min(0, m.minx);
      // With ascent 15, height 19 and miny -6 the glyph ends 21 rows below the top, so extBottom
      // is 2. If the bitmap is 23 rows high, the other 2 rows lie above the ascent and oy becomes
      // -17 instead of -15.
      int extBottom = std::max(0, (ascent - m.miny) - height);
      int extTop = std::max(0, b.height - height - extBottom);
      b.oy = -(ascent + extTop);
    }
    return bitmaps.emplace(cp, std::move(b)).first->second;
  }
};

struct FontFile {
  std::string path;
  // Face number within the file, for collections that hold several fonts.
  int index = 0;
  bool bold = false;    // the file's face is bold
  bool italic = false;  // the file's face is italic or oblique
};

// A named font resolved for one style: the file and the style to synthesise.
struct ResolvedFont {
  FontFile file;
  bool synthBold = false;
  bool synthItalic = false;
  bool found = false;  // the requested family (or resource) was found
};

// Everything that can change the rendered result must be a field here, or two different requests
// would share one picture. Equality is generated from the fields, but TextCacheKeyHash and the
// initialiser in RenderText are written by hand and follow the field order or names.
struct TextCacheKey {
  std::string font;
  int size;
  int fontStyle;
  uint32_t color;
  int alignment;
  float lineSpacing;
  int hwrap, vwrap;
  bool bestFit;
  int bestFitMin, bestFitMax;
  bool richText;
  std::string text;
  float boxW, boxH, scale;
  std::string assetRoot;  // resource fonts resolve under it
  bool operator==(const TextCacheKey&) const = default;
};

// Folds the fields in one after another, each step depending on the value so far, so swapping boxW
// and boxH normally changes the hash. Collisions cost only time, since the map still compares the
// full keys.
struct TextCacheKeyHash {
  size_t operator()(const TextCacheKey& k) const {
    size_t h = std::hash<std::string>()(k.text);
    auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix(std::hash<std::string>()(k.font));
    mix(std::hash<std::string>()(k.assetRoot));
    mix(static_cast<size_t>(k.size) * 31 + static_cast<size_t>(k.fontStyle));
    mix(k.color);
    mix(static_cast<size_t>(k.alignment) | static_cast<size_t>(k.hwrap) << 8 | static_cast<size_t>(k.vwrap) << 9 |
        static_cast<size_t>(k.bestFit) << 10 | static_cast<size_t>(k.richText) << 11);
    mix(static_cast<size_t>(k.bestFitMin) << 16 | static_cast<size_t>(k.bestFitMax));
    mix(std::hash<float>()(k.lineSpacing));
    mix(std::hash<float>()(k.boxW));
    mix(std::hash<float>()(k.boxH));
    mix(std::hash<float>()(k.scale));
    return h;
  }
};

struct CachedText {
  // A copy of the index key, so that evicting the oldest list entry can find and erase its index
  // entry.
  TextCacheKey key;
  TextResult result;
  size_t bytes = 0;
};

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Without a running engine, text can still be drawn: font resources then resolve under the
// compiled-in root.
std::string CurrentAssetRoot() {
  if (Engine* e = Engine::Current()) return e->assetRoot();
  return KIVORA_DEFAULT_ASSET_ROOT;
}

// Owns all font and cache state. Resolved fonts and file mappings are kept until the process ends,
// faces are trimmed by last use, and results are evicted by count and size.
class FontSystem {
 public:
  ~FontSystem() {
    // Order matters: fonts must be closed before TTF_Quit, and also before the members are
    // destroyed, because open fonts still read from the memory that mapped_ releases.
    faces_.clear();
    for (auto& [key, font] : open_) TTF_CloseFont(font);
    open_.clear();
    if (ttfInit_) TTF_Quit();
  }

  // To be held by the caller around every method and for as long as it uses a returned pointer or
  // reference; no method locks it.
  std::mutex mutex;

  bool Init() {
    if (ttfInit_) return true;
    // A failure is remembered, so it is logged once and the library is not started again on each
    // call.
    if (ttfFailed_) return false;
    if (TTF_Init() != 0) {
      ttfFailed_ = true;
      Log::Errorf("text: cannot initialise the font library: {}", TTF_GetError());
      return false;
    }
    ttfInit_ = true;
    return true;
  }

  // Resolves a font name for a style (cached; errors reported once per name).
  const ResolvedFont& Resolve(const std::string& name, bool bold, bool italic, const std::string& assetRoot) {
    // Bold and italic are part of the key because each style may resolve to a different file.
    // "Arial" in bold italic under "/assets" gives "Arial|bi|/assets".
    std::string key = name + (bold ? "|b" : "|") + (italic ? "i" : "") + "|" + assetRoot;
    auto it = resolved_.find(key);
    if (it != resolved_.end()) return it->second;
    ResolvedFont r;
    constexpr std::string_view kResource = "font/";
    if (std::string_view(name).substr(0, kResource.size()) == kResource) {
      r = ResolveResource(name, assetRoot);
      if (!r.found) r = ResolveFamily(kLatinFamily);
    } else {
      r = ResolveFamily(MapFamily(name), bold, italic);
      if (!r.found) ReportMissing(name, r);
    }
    // Synthesise only what the file does not already have; doing both would embolden or slant the
    // glyphs twice. A resource file is always taken as regular, since its flags are left false.
    r.synthBold = bold && !r.file.bold;
    r.synthItalic = italic && !r.file.italic;
    // Entries are never removed, so DoLayout may hold several of these references while it
    // resolves further fonts.
    return resolved_.emplace(key, r).first->second;
  }

  // The face for a resolved font at a pixel size; null when it cannot be opened.
  Face* GetFace(const ResolvedFont& rf, int px) {
    if (rf.file.path.empty()) return nullptr;
    px = std::clamp(px, 1, kMaxPixelSize);
    // Size and synthesised style belong to the key because a TTF_Font carries both. A file at 24
    // px with synthetic bold gives "<path>#0@24b".
    std::string key = rf.file.path + "#" + std::to_string(rf.file.index) + "@" + std::to_string(px) +
                      (rf.synthBold ? "b" : "") + (rf.synthItalic ? "i" : "");
    auto it = faces_.find(key);
    if (it != faces_.end()) {
      it->second->lastUsed = ++useCounter_;
      return it->second.get();
    }
    TTF_Font* font = nullptr;
    if (const MappedFile* mapped = Map(rf.file.path)) {
      // The stream reads straight from the mapping, which must outlive the font. The 1 passed when
      // opening hands the stream to the font library, which closes it together with the font.
      if (SDL_RWops* rw = SDL_RWFromConstMem(mapped->data, static_cast<int>(mapped->size)))
        font = TTF_OpenFontIndexRW(rw, 1, px, rf.file.index);
    } else {
      font = TTF_OpenFontIndex(rf.file.path.c_str(), px, rf.file.index);
    }
    if (!font) {
      // Logged once per file, but the failure itself is not cached: a later request tries to open
      // the file again.
      if (reportedOpen_.insert(rf.file.path).second)
        Log::Errorf("text: cannot open font file '{}': {}", rf.file.path, TTF_GetError());
      return nullptr;
    }
    int st = TTF_STYLE_NORMAL;
    if (rf.synthBold) st |= TTF_STYLE_BOLD;
    if (rf.synthItalic) st |= TTF_STYLE_ITALIC;
    TTF_SetFontStyle(font, st);
    auto face = std::make_unique<Face>();
    face->font = font;
    face->ascent = TTF_FontAscent(font);
    // SDL_ttf reports the descent as a negative number; it is stored positive so that ascent +
    // descent gives a line's extent.
    face->descent = -TTF_FontDescent(font);
    face->height = TTF_FontHeight(font);
    face->lineSkip = TTF_FontLineSkip(font);
    face->lastUsed = ++useCounter_;
    // Same key as in faces_. The two maps must change together, since the destructor closes
    // exactly the fonts listed here.
    open_[key] = font;
    Face* raw = face.get();
    faces_.emplace(key, std::move(face));
    return raw;
  }

  // The file mapped into memory (once); null when it cannot be, and the file is then read
  // through the file system.
  const MappedFile* Map(const std::string& path) {
    auto it = mapped_.find(path);
    if (it != mapped_.end()) return it->second.get();
    std::unique_ptr<MappedFile> file;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    // A zero length cannot be mapped, and the upper limit keeps the size within the int that
    // SDL_RWFromConstMem takes.
    if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_size > 0 && st.st_size <= INT32_MAX) {
      void* data = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
      if (data != MAP_FAILED) {
        file = std::make_unique<MappedFile>();
        file->data = data;
        file->size = static_cast<size_t>(st.st_size);
      }
    }
    // The mapping stays valid after the descriptor is closed.
    if (fd >= 0) ::close(fd);
    // A null entry is stored for a file that could not be mapped, so later faces go straight to
    // opening it by path.
    return mapped_.emplace(path, std::move(file)).first->second.get();
  }

  // Closes the least recently used faces beyond the limit. Called between layouts only,
  // never while a layout holds face pointers.
  void TrimFaces() {
    while (faces_.size() > kMaxOpenFaces) {
      auto oldest = std::min_element(faces_.begin(), faces_.end(),
                                     [](auto& a, auto& b) { return a.second->lastUsed < b.second->lastUsed; });
      // The font has to leave open_ as well, or the destructor would close it a second time. open_
      // is erased first because its key is read through the faces_ entry.
      TTF_CloseFont(oldest->second->font);
      open_.erase(oldest->first);
      faces_.erase(oldest);
    }
  }

  // Result cache.
  const TextResult* FindCached(const TextCacheKey& key) {
    auto it = cacheIndex_.find(key);
    if (it == cacheIndex_.end()) return nullptr;
    // Moves the entry to the front as most recently used. Splicing keeps list iterators valid, so
    // the index needs no update.
    cache_.splice(cache_.begin(), cache_, it->second);
    return &it->second->result;
  }
  // Expects a key that is not yet cached, as after a miss in FindCached. Storing a key twice would
  // leave two list entries for one index entry, and evicting the older would remove the index of
  // the newer.
  void Store(const TextCacheKey& key, const TextResult& result) {
    size_t bytes = result.image ? static_cast<size_t>(result.image->width()) * static_cast<size_t>(result.image->height()) * 4 : 0;
    cache_.push_front({key, result, bytes});
    cacheIndex_[key] = cache_.begin();
    cacheBytes_ += bytes;
    // The newest entry always stays, even when it alone exceeds the byte limit; it goes when a
    // later result pushes it out.
    while (cache_.size() > 1 && (cache_.size() > kMaxCachedResults || cacheBytes_ > kMaxCachedBytes)) {
      cacheBytes_ -= cache_.back().bytes;
      // The index entry goes first, since its key is read from the list node that pop_back
      // destroys.
      cacheIndex_.erase(cache_.back().key);
      cache_.pop_back();
    }
  }
  size_t CacheSize() const { return cache_.size(); }
  void ClearCache() {
    cache_.clear();
    cacheIndex_.clear();
    cacheBytes_ = 0;
  }

 private:
  // Matches common names in any letter case and maps them to families with the same metrics. Other
  // names go to fontconfig unchanged.
  static std::string MapFamily(const std::string& name) {
    std::string l = Lower(name);
    if (l == "arial" || l == "helvetica" || l == "sans" || l == "sans-serif") return kLatinFamily;
    if (l == "times new roman" || l == "times") return "Liberation Serif";
    if (l == "courier new" || l == "courier") return "Liberation Mono";
    return name;
  }

  void ReportMissing(const std::string& name, const ResolvedFont& r) {
    // One message per name, whatever the style or asset root that failed first.
    if (!reportedMissing_.insert(name).second) return;
    if (r.file.path.empty())
      Log::Errorf("text: font '{}' was not found and nothing can stand in for it", name);
    else
      Log::Errorf("text: font '{}' was not found; using '{}' instead", name, r.file.path);
  }

  ResolvedFont ResolveResource(const std::string& name, const std::string& assetRoot) {
    ResolvedFont r;
    std::error_code ec;
    // The first extension that exists wins, so a .ttf hides an .otf of the same name.
    for (const char* ext : {".ttf", ".otf", ".ttc"}) {
      std::string path = assetRoot + "/" + name + ext;
      if (std::filesystem::exists(path, ec)) {
        r.file.path = path;
        r.found = true;
        return r;
      }
    }
    if (reportedMissing_.insert(assetRoot + "/" + name).second)
      Log::Errorf("text: font resource '{}' was not found under '{}'; using {}", name, assetRoot, kLatinFamily);
    return r;
  }

  // Asks fontconfig for the best face of a family; `found` says whether the match really
  // is that family (fontconfig always answers with something).
  ResolvedFont ResolveFamily(const std::string& family, bool bold = false, bool italic = false) {
    ResolvedFont r;
    // Started on first need and only once, whether or not it succeeds. After a failure every
    // family resolves to an empty path, for which GetFace returns null.
    if (!fcInit_) {
      fcInit_ = true;
      fcOk_ = FcInit() == FcTrue;
      if (!fcOk_) Log::Error("text: fontconfig could not be initialised");
    }
    if (!fcOk_) return r;
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    // Both substitutions have to run before FcFontMatch: the first applies the configured rules,
    // such as aliases, and the second fills in properties the pattern leaves open.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pat, &res);
    FcPatternDestroy(pat);
    if (!match) return r;
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
      // Copied here because the string belongs to `match`, which is destroyed below.
      r.file.path = reinterpret_cast<const char*>(file);
      int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
      if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) r.file.index = index;
      if (FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch) r.file.bold = weight >= FC_WEIGHT_DEMIBOLD;
      if (FcPatternGetInteger(match, FC_SLANT, 0, &slant) == FcResultMatch) r.file.italic = slant != FC_SLANT_ROMAN;
      // fontconfig's synthetic-style rules mark a regular face as bold (embolden) or italic
      // (a shear matrix) when asked for a style the family lacks: the file stays regular.
      FcBool embolden = FcFalse;
      if (FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden) == FcResultMatch && embolden) r.file.bold = false;
      FcMatrix* matrix = nullptr;
      if (FcPatternGetMatrix(match, FC_MATRIX, 0, &matrix) == FcResultMatch && matrix && matrix->xy != 0)
        r.file.italic = false;
      std::string want = Lower(family);
      FcChar8* fam = nullptr;
      // A font can list several family names, for example in different languages; any of them
      // counts, without regard to ASCII case. The loop ends when the index runs past the last
      // name.
      for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &fam) == FcResultMatch; ++i)
        if (Lower(reinterpret_cast<const char*>(fam)) == want) r.found = true;
    }
    FcPatternDestroy(match);
    return r;
  }

  bool ttfInit_ = false, ttfFailed_ = false;
  bool fcInit_ = false, fcOk_ = false;
  std::unordered_map<std::string, ResolvedFont> resolved_;
  std::unordered_map<std::string, std::unique_ptr<Face>> faces_;
  std::unordered_map<std::string, TTF_Font*> open_;
  // Mapped font files by path (null: not mappable); the destructor closes every font first.
  std::unordered_map<std::string, std::unique_ptr<MappedFile>> mapped_;
  std::unordered_set<std::string> reportedMissing_, reportedOpen_;
  uint64_t useCounter_ = 0;
  std::list<CachedText> cache_;
  std::unordered_map<TextCacheKey, std::list<CachedText>::iterator, TextCacheKeyHash> cacheIndex_;
  size_t cacheBytes_ = 0;
};

// Created on first use and destroyed at process exit.
FontSystem& Fonts() {
  static FontSystem f;
  return f;
}

// ---------------------------------------------------------------------------------------
// Layout

struct Item {
  // The original character: a tab stays a tab here although its metrics come from the space glyph.
  char32_t cp = 0;
  Face* face = nullptr;  // null for a line break
  int advance = 0;
  Color color;
  bool space = false, newline = false;
};

struct Line {
  // A line break item lies between two lines and belongs to neither, so each item inside a line
  // has a face.
  size_t begin = 0, end = 0;  // items [begin, end)
  int width = 0;              // without trailing spaces
  int ascent = 0, descent = 0, lineSkip = 0;
  int top = 0;                // relative to the top of the text block
};

struct Layout {
  std::vector<Item> items;
  std::vector<int> penX;  // per item, relative to its line start
  std::vector<Line> lines;
  int height = 0;         // of all lines
  int maxWidth = 0;
  bool forcedBreak = false;  // a word had to be broken inside
  bool ok = true;
};

struct LayoutParams {
  // Borrowed, so the style must outlive the call.
  const TextStyle* style;
  float scale;
  float sizeRatio;   // best-fit size over the style size (tag sizes follow)
  float wrapWidth;   // output pixels; <= 0: no wrapping
};

// Example: size 24 at ratio 0.5 and scale 1.5 gives 18 pixels. The lower bound of 1 keeps tiny
// scales from asking for a zero-sized font.
int PixelSize(int refSize, float ratio, float scale) {
  return std::clamp(static_cast<int>(std::lround(refSize * ratio * scale)), 1, kMaxPixelSize);
}

// Works in three passes: turn characters into items with faces and advances, mark where lines may
// break, then fill lines greedily. When it succeeds there is at least one line, even if every
// character was dropped; Truncate and the height calculation rely on that.
Layout DoLayout(const std::vector<StyledChar>& chars, const LayoutParams& p, const std::string& assetRoot) {
  FontSystem& fs = Fonts();
  const TextStyle& st = *p.style;
  const bool italic = st.style == FontStyle::Italic || st.style == FontStyle::BoldItalic;
  const ResolvedFont& regular = fs.Resolve(st.font, false, italic, assetRoot);
  const ResolvedFont& boldFont = fs.Resolve(st.font, true, italic, assetRoot);
  const ResolvedFont& fbRegular = fs.Resolve(kFallbackFamily, false, italic, assetRoot);
  const ResolvedFont& fbBold = fs.Resolve(kFallbackFamily, true, italic, assetRoot);

  Layout L;
  Face* baseFace = fs.GetFace(regular, PixelSize(st.size, p.sizeRatio, p.scale));
  // The base face supplies the metrics of empty lines and replaces a main face that cannot be
  // opened. Without one nothing can be laid out, and callers must check `ok`.
  if (!baseFace) baseFace = fs.GetFace(fbRegular, PixelSize(st.size, p.sizeRatio, p.scale));
  if (!baseFace) {
    L.ok = false;
    return L;
  }

  L.items.reserve(chars.size());
  for (size_t i = 0; i < chars.size(); ++i) {
    const StyledChar& c = chars[i];
    Item it;
    it.cp = c.cp;
    it.color = c.color;
    if (c.cp == U'\r') {
      // In a CR LF pair only the LF makes the break; a lone CR makes one of its own.
      if (i + 1 < chars.size() && chars[i + 1].cp == U'\n') continue;
      it.newline = true;
    } else if (c.cp == U'\n' || c.cp == 0x2028 || c.cp == 0x2029) {
      it.newline = true;
    }
    if (it.newline) {
      it.face = nullptr;
      L.items.push_back(it);
      continue;
    }
    if (c.cp < 0x20 && c.cp != U'\t') continue;  // other control characters draw nothing
    int px = PixelSize(c.size, p.sizeRatio, p.scale);
    Face* main = fs.GetFace(c.bold ? boldFont : regular, px);
    if (!main) main = baseFace;
    Face* face = main;
    char32_t glyphCp = c.cp == U'\t' ? U' ' : c.cp;
    // Fallback is decided per character, so one word can mix faces. If neither font has the glyph,
    // the main face stays and draws its own missing-glyph shape.
    if (!main->Metrics(glyphCp).provided) {
      Face* fb = fs.GetFace(c.bold ? fbBold : fbRegular, px);
      if (fb && fb->Metrics(glyphCp).provided) face = fb;
    }
    it.face = face;
    it.space = IsSpace(c.cp);
    // A tab is four spaces wide wherever it stands; there are no tab stops.
    it.advance = face->Metrics(glyphCp).advance * (c.cp == U'\t' ? 4 : 1);
    L.items.push_back(it);
  }

  const size_t n = L.items.size();
  // May a line start at item i (besides after a line break)?
  std::vector<uint8_t> breakBefore(n + 1, 0);
  for (size_t i = 1; i < n; ++i) {
    const Item& a = L.items[i - 1];
    const Item& b = L.items[i];
    if (a.newline || b.newline) continue;
    // After a run of spaces the chance lies before the next visible character, so the spaces stay
    // on the earlier line. Next to a CJK character a break needs no space, except before closing
    // or after opening punctuation.
    if (a.space && !b.space) breakBefore[i] = 1;
    else if (!b.space && !a.space && (IsCjk(a.cp) || IsCjk(b.cp)) && !IsClosingPunct(b.cp) && !IsOpeningPunct(a.cp))
      breakBefore[i] = 1;
  }

  // Kerning applies within one face only; a change of font, size or boldness between neighbours
  // gives 0, and so does a tab.
  auto kern = [&](size_t i) {
    if (i == 0) return 0;
    const Item& a = L.items[i - 1];
    const Item& b = L.items[i];
    if (!a.face || a.face != b.face || a.cp == U'\t' || b.cp == U'\t') return 0;
    return a.face->Kerning(a.cp, b.cp);
  };

  L.penX.assign(n, 0);
  const bool wrap = p.wrapWidth > 0;
  size_t pos = 0;
  while (true) {
    // One line from pos.
    size_t i = pos;
    int x = 0;
    // Latest allowed break on this line; while it equals pos there is none.
    size_t lastOpp = pos;
    size_t lineEnd = n;
    bool hardBreak = false;
    while (i < n) {
      if (L.items[i].newline) {
        lineEnd = i;
        hardBreak = true;
        break;
      }
      int k = i > pos ? kern(i) : 0;
      int w = x + k + L.items[i].advance;
      // Requiring i > pos puts at least one item on each wrapped line, so the loop always advances
      // even if a glyph is wider than the box. With advances of 10 and a wrap width of 35, "ab cd"
      // overflows at 'c' (40), goes back to lastOpp 3, and the first line is 20 wide without its
      // space.
      if (wrap && w > p.wrapWidth + 0.01f && i > pos && !L.items[i].space) {
        if (lastOpp > pos) {
          lineEnd = lastOpp;
        } else {
          lineEnd = i;
          L.forcedBreak = true;
        }
        break;
      }
      x = w;
      // i + 1 can equal n here, which is why breakBefore has one extra element; that one stays 0.
      if (breakBefore[i + 1]) lastOpp = i + 1;
      ++i;
    }
    if (i >= n) lineEnd = n;
    Line line;
    line.begin = pos;
    line.end = lineEnd;
    // Pen positions and width without trailing spaces.
    int pen = 0, width = 0;
    // Measured again from the start, because the line may end well before the item at which the
    // overflow was noticed.
    for (size_t j = pos; j < lineEnd; ++j) {
      pen += j > pos ? kern(j) : 0;
      L.penX[j] = pen;
      pen += L.items[j].advance;
      if (!L.items[j].space) width = pen;
    }
    line.width = width;
    // Larger text raises the ascent, descent and skip of its whole line, so all glyphs share one
    // baseline.
    for (size_t j = pos; j < lineEnd; ++j) {
      Face* f = L.items[j].face;
      line.ascent = std::max(line.ascent, f->ascent);
      line.descent = std::max(line.descent, f->descent);
      line.lineSkip = std::max(line.lineSkip, f->lineSkip);
    }
    // Happens for the middle line of "a\n\nb", which holds no items but must keep its height.
    if (line.lineSkip == 0) {  // empty line: the base font's metrics
      line.ascent = baseFace->ascent;
      line.descent = baseFace->descent;
      line.lineSkip = baseFace->lineSkip;
    }
    L.lines.push_back(line);
    L.maxWidth = std::max(L.maxWidth, width);
    if (lineEnd >= n) break;
    pos = lineEnd;
    if (hardBreak) {
      ++pos;  // consume the line break
      if (pos >= n) {  // a trailing line break opens an empty last line
        Line empty;
        empty.begin = empty.end = n;
        empty.ascent = baseFace->ascent;
        empty.descent = baseFace->descent;
        empty.lineSkip = baseFace->lineSkip;
        L.lines.push_back(empty);
        break;
      }
    } else {
      while (pos < n && L.items[pos].space) ++pos;  // spaces at a wrap are consumed
      if (pos >= n) break;
    }
  }

  // Vertical placement: gaps between lines follow lineSpacing; the last line counts its
  // plain line skip.
  float top = 0;
  // The exact position is summed and rounded only for each line, so errors do not add up. With a
  // skip of 23 and spacing 1.1 the tops are 0, 25 and 51 (50.6 rounded), and the height is 51 + 23
  // = 74.
  for (size_t li = 0; li < L.lines.size(); ++li) {
    L.lines[li].top = static_cast<int>(std::lround(top));
    top += L.lines[li].lineSkip * st.lineSpacing;
  }
  if (!L.lines.empty()) L.height = L.lines.back().top + L.lines.back().lineSkip;
  return L;
}

// Drops the lines that do not fit `boxH` (the first line always stays). Returns true when
// lines were dropped.
bool Truncate(Layout& L, float boxH) {
  size_t keep = L.lines.size();
  for (size_t li = 1; li < L.lines.size(); ++li) {
    const Line& l = L.lines[li];
    // Tests the glyph extent, not the line skip, with one pixel of tolerance. A line at top 40
    // with ascent + descent 18 ends at 58: it stays in a box of 57 and is dropped in one of 56.
    if (l.top + l.ascent + l.descent > boxH + 1.f) {
      keep = li;
      break;
    }
  }
  if (keep == L.lines.size()) return false;
  L.lines.resize(keep);
  // Height and width are worked out again so that alignment uses only the lines that remain.
  L.height = L.lines.back().top + L.lines.back().lineSkip;
  L.maxWidth = 0;
  for (const Line& l : L.lines) L.maxWidth = std::max(L.maxWidth, l.width);
  return true;
}

bool Fits(const Layout& L, float boxW, float boxH, bool wrap) {
  // With no usable font no size can help; answering true ends the best-fit search at once, and the
  // caller then stops on `ok`.
  if (!L.ok) return true;
  if (L.height > boxH + 0.5f) return false;
  // When wrapping, width shows up as a word broken inside, not as a line that is too wide.
  if (wrap) return !L.forcedBreak;
  return L.maxWidth <= boxW + 0.5f;
}

// Anchor values are read row by row, three to a row: value 5 gives column 2 (right) and row 1
// (middle).
int HorizontalAlign(TextAnchor a) { return static_cast<int>(a) % 3; }  // 0 left, 1 centre, 2 right
int VerticalAlign(TextAnchor a) { return static_cast<int>(a) / 3; }    // 0 upper, 1 middle, 2 lower

// std::lround to a byte, without the library call for the usual 0..255: truncating v + 0.5
// in double rounds half away from zero as lround does for v >= 0.
uint8_t RoundByte(float v) {
  // The upper bound keeps the conversion to int defined. The sum is in double because 0.49999997f
  // + 0.5f rounds up to 1 in float.
  if (v >= 0 && v < 1e9f) return static_cast<uint8_t>(static_cast<int>(static_cast<double>(v) + 0.5));
  return static_cast<uint8_t>(std::lround(v));
}

// Composites a glyph's coverage in `color` over the image ("over", straight alpha).
void Blit(Image& img, const GlyphBitmap& g, int dx, int dy, Color color) {
  const int w = img.width(), h = img.height();
  const float cr = Clamp01(color.r) * 255.f, cg = Clamp01(color.g) * 255.f, cb = Clamp01(color.b) * 255.f;
  const float ca = Clamp01(color.a);
  uint8_t* px = img.pixels();
  for (int y = 0; y < g.height; ++y) {
    int ty = dy + y;
    // Clipping happens here per pixel, so callers may pass positions partly or wholly outside the
    // image.
    if (ty < 0 || ty >= h) continue;
    for (int x = 0; x < g.width; ++x) {
      int tx = dx + x;
      if (tx < 0 || tx >= w) continue;
      uint8_t cov = g.alpha[static_cast<size_t>(y) * static_cast<size_t>(g.width) + static_cast<size_t>(x)];
      if (!cov) continue;
      float sa = cov / 255.f * ca;
      uint8_t* d = px + (static_cast<size_t>(ty) * static_cast<size_t>(w) + static_cast<size_t>(tx)) * 4;
      float da = d[3] / 255.f;
      // Resulting alpha of "over". White at coverage 128 on opaque black gives sa 0.502 and oa 1,
      // so the colour becomes 128; on an empty pixel the colour is taken unchanged and only alpha
      // carries the coverage.
      float oa = sa + da * (1 - sa);
      // Reached when a fully transparent colour meets an empty pixel; it avoids dividing by zero
      // below.
      if (oa <= 0) continue;
      auto mixc = [&](float s, uint8_t dc) {
        return RoundByte((s * sa + dc * da * (1 - sa)) / oa);
      };
      d[0] = mixc(cr, d[0]);
      d[1] = mixc(cg, d[1]);
      d[2] = mixc(cb, d[2]);
      d[3] = RoundByte(oa * 255.f);
    }
  }
}

// Does the whole job without the result cache. Layout runs in output pixels (reference units times
// scale), while preferredSize and fontSizeUsed are returned in reference units.
TextResult RenderUncached(const TextStyle& style, const std::string& utf8, Vec2 box, float scale,
                          const std::string& assetRoot) {
  TextResult r;
  r.fontSizeUsed = style.size;
  if (scale <= 0) scale = 1;
  std::vector<StyledChar> chars = ParseRich(DecodeUtf8(utf8), style, style.richText);
  // Empty text gives a result without an image, and so does a layout that finds no font.
  if (chars.empty()) return r;

  const float boxW = std::max(0.f, box.x) * scale;
  const float boxH = std::max(0.f, box.y) * scale;
  const bool wrap = style.horizontalOverflow == HorizontalWrap::Wrap;
  auto layoutAt = [&](float ratio, bool wrapped) {
    return DoLayout(chars, {&style, scale, ratio, wrapped && wrap ? boxW : 0.f}, assetRoot);
  };

  float ratio = 1.f;
  if (style.bestFit && style.size > 0) {
    int lo = std::max(1, std::min(style.bestFitMin, style.bestFitMax));
    int hi = std::max(lo, style.bestFitMax);
    // Each trial is a complete layout. Size tags shrink or grow by the same ratio as the base
    // size.
    auto fitsAt = [&](int s) { return Fits(layoutAt(static_cast<float>(s) / style.size, true), boxW, boxH, wrap); };
    // The largest fitting size in [a, b], or 0.
    auto largestFitting = [&](int a, int b) {
      // Binary search, which assumes that if a size fits, smaller ones do too. For 10..39 with 22
      // as the limit it tries 24, 16, 20, 22 and 23, and returns 22. An empty range (a > b)
      // returns 0.
      int found = 0;
      while (a <= b) {
        int mid = (a + b) / 2;
        if (fitsAt(mid)) {
          found = mid;
          a = mid + 1;
        } else {
          b = mid - 1;
        }
      }
      return found;
    };
    // The largest size is tried first, so text with room to spare needs a single trial.
    int best = fitsAt(hi) ? hi : largestFitting(lo, hi - 1);
    // Nothing fits from the smallest size up: a label shrinks further, down to two thirds of
    // it, before a word breaks inside or a line is dropped.
    if (best == 0) best = largestFitting(std::max(1, lo * 2 / 3), lo - 1);
    // Nothing fitted even below the minimum: use the minimum and let words break or lines be
    // dropped.
    if (best == 0) best = lo;
    ratio = static_cast<float>(best) / style.size;
    r.fontSizeUsed = best;
  }

  Layout L = layoutAt(ratio, true);
  if (!L.ok) return r;
  {
    // The preferred width is that of the text without wrapping, so it takes a second layout; the
    // preferred height is that of the wrapped lines. Both are taken before Truncate and so include
    // lines that get dropped.
    Layout unwrapped = wrap ? layoutAt(ratio, false) : Layout{};
    int prefW = wrap ? unwrapped.maxWidth : L.maxWidth;
    r.preferredSize = {prefW / scale, L.height / scale};
  }
  if (style.verticalOverflow == VerticalWrap::Truncate) r.truncated = Truncate(L, boxH);
  r.lineCount = static_cast<int>(L.lines.size());

  // Placement in output pixels relative to the box's top-left.
  const int va = VerticalAlign(style.alignment), ha = HorizontalAlign(style.alignment);
  // Negative when the text is taller than the box: box 50 and height 70 give -10 in the middle and
  // -20 at the bottom. floor(v + 0.5) rounds halves the same way on both sides of zero, unlike a
  // plain cast.
  const int blockY = va == 0 ? 0 : static_cast<int>(std::floor((boxH - L.height) * (va == 1 ? 0.5f : 1.f) + 0.5f));
  std::vector<int> lineX(L.lines.size());
  for (size_t li = 0; li < L.lines.size(); ++li)
    lineX[li] = ha == 0 ? 0 : static_cast<int>(std::floor((boxW - L.lines[li].width) * (ha == 1 ? 0.5f : 1.f) + 0.5f));

  // Image bounds: the box, grown to the ink along the axes that overflow.
  const int boxPxW = std::max(1, static_cast<int>(std::ceil(boxW - 0.01f)));
  const int boxPxH = std::max(1, static_cast<int>(std::ceil(boxH - 0.01f)));
  int x0 = 0, y0 = 0, x1 = boxPxW, y1 = boxPxH;
  struct Placed {
    // Points into the face's bitmap cache, which keeps its elements in place as it grows; no face
    // may be trimmed until drawing is finished.
    const GlyphBitmap* bmp;
    int x, y;
    Color color;
  };
  std::vector<Placed> placed;
  for (size_t li = 0; li < L.lines.size(); ++li) {
    const Line& line = L.lines[li];
    int baseline = blockY + line.top + line.ascent;
    for (size_t j = line.begin; j < line.end; ++j) {
      const Item& it = L.items[j];
      if (it.space || it.newline || !it.face) continue;
      const GlyphBitmap& g = it.face->Bitmap(it.cp);
      if (g.width == 0 || g.height == 0) continue;
      Placed pl{&g, lineX[li] + L.penX[j] + g.ox, baseline + g.oy, it.color};
      placed.push_back(pl);
      // On an axis that does not overflow, the bounds stay at the box and Blit cuts off whatever
      // sticks out.
      if (style.horizontalOverflow == HorizontalWrap::Overflow) {
        x0 = std::min(x0, pl.x);
        x1 = std::max(x1, pl.x + g.width);
      }
      if (style.verticalOverflow == VerticalWrap::Overflow) {
        y0 = std::min(y0, pl.y);
        y1 = std::max(y1, pl.y + g.height);
      }
    }
  }
  // The top-left corner is pulled back to the box before the size is cut, so the part that
  // survives starts at the box's own corner.
  if (x1 - x0 > kMaxImageSide || y1 - y0 > kMaxImageSide) {
    Log::Warningf("text: the text image would be {}x{} pixels; clipped to {}", x1 - x0, y1 - y0, kMaxImageSide);
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, x0 + kMaxImageSide);
    y1 = std::min(y1, y0 + kMaxImageSide);
  }
  auto img = std::make_shared<Image>(x1 - x0, y1 - y0);
  for (const Placed& pl : placed) Blit(*img, *pl.bmp, pl.x - x0, pl.y - y0, pl.color);
  r.image = std::move(img);
  r.boxPixels = {static_cast<float>(x1 - x0), static_cast<float>(y1 - y0)};
  // Zero or negative: where the image's corner lies relative to the box. Ink starting 3 pixels
  // left of the box gives -3, and those glyphs are drawn at column 0.
  r.imageOffset = {static_cast<float>(x0), static_cast<float>(y0)};
  return r;
}

}  // namespace

// Looks in the result cache first and renders only on a miss. The lock covers the rendering too,
// so calls from several threads run one after another.
TextResult RenderText(const TextStyle& style, const std::string& utf8, Vec2 box, float scale) {
  FontSystem& fs = Fonts();
  std::lock_guard lock(fs.mutex);
  if (!fs.Init()) return {};
  std::string root = CurrentAssetRoot();
  TextCacheKey key{style.font,
                   style.size,
                   static_cast<int>(style.style),
                   style.color.ToRGBA8(),
                   static_cast<int>(style.alignment),
                   style.lineSpacing,
                   static_cast<int>(style.horizontalOverflow),
                   static_cast<int>(style.verticalOverflow),
                   style.bestFit,
                   style.bestFitMin,
                   style.bestFitMax,
                   style.richText,
                   utf8,
                   box.x,
                   box.y,
                   scale,
                   root};
  // The copy shares its image with the cache, so a later eviction does not take the image away
  // from the caller.
  if (const TextResult* hit = fs.FindCached(key)) return *hit;
  // No layout is alive at this point, so no face pointer can be left dangling.
  fs.TrimFaces();
  TextResult r = RenderUncached(style, utf8, box, scale, root);
  fs.Store(key, r);
  return r;
}

// Measures in reference units at scale 1 with the style's own size; best fit is not applied and
// nothing goes into the result cache.
Vec2 MeasureText(const TextStyle& style, const std::string& utf8, float wrapWidth) {
  FontSystem& fs = Fonts();
  std::lock_guard lock(fs.mutex);
  if (!fs.Init()) return {};
  fs.TrimFaces();
  std::vector<StyledChar> chars = ParseRich(DecodeUtf8(utf8), style, style.richText);
  if (chars.empty()) return {};
  std::string root = CurrentAssetRoot();
  Layout unwrapped = DoLayout(chars, {&style, 1.f, 1.f, 0.f}, root);
  if (!unwrapped.ok) return {};
  if (wrapWidth <= 0) return {static_cast<float>(unwrapped.maxWidth), static_cast<float>(unwrapped.height)};
  Layout wrapped = DoLayout(chars, {&style, 1.f, 1.f, wrapWidth}, root);
  // The width is the unwrapped one and may exceed wrapWidth; only the height reflects the
  // wrapping.
  return {static_cast<float>(unwrapped.maxWidth), static_cast<float>(wrapped.height)};
}

// Uses the same parser as rendering, so exactly the tags that would take effect are removed:
// "<b>Hi</b> <x>" becomes "Hi <x>". Malformed bytes come out as U+FFFD. It touches no fonts and
// needs no lock.
std::string StripRichText(const std::string& utf8) {
  TextStyle plain;
  std::string out;
  for (const StyledChar& c : ParseRich(DecodeUtf8(utf8), plain, true)) AppendUtf8(out, c.cp);
  return out;
}

bool FontsAvailable() {
  FontSystem& fs = Fonts();
  std::lock_guard lock(fs.mutex);
  if (!fs.Init()) return false;
  bool ok = true;
  struct Need {
    const char* family;
    const char* package;
  } needs[] = {{kLatinFamily, "fonts-liberation"}, {kFallbackFamily, "fonts-wqy-microhei"}};
  // Goes on after a failure, so both fonts are reported in one call.
  for (const Need& n : needs) {
    const ResolvedFont& r = fs.Resolve(n.family, false, false, "");
    // `found` has to be checked because fontconfig answers a missing family with some other font,
    // which would open without trouble.
    Face* face = r.found ? fs.GetFace(r, 16) : nullptr;
    if (!face) {
      ok = false;
      Log::Errorf("text: the font '{}' is missing (Debian package {}); text will not draw as intended", n.family,
                  n.package);
    }
  }
  return ok;
}

size_t TextCacheSize() {
  FontSystem& fs = Fonts();
  std::lock_guard lock(fs.mutex);
  return fs.CacheSize();
}

// Drops finished results only; resolved fonts, open faces and their glyph caches stay, so the next
// render does not start from nothing.
void ClearTextCache() {
  FontSystem& fs = Fonts();
  std::lock_guard lock(fs.mutex);
  fs.ClearCache();
}

}  // namespace engine
