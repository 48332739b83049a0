// The promotion query's reply: {"code": text, "data": [{"image": {"horizon", "icon",
// "vertical"}, "name", "url"}, ...]}. Missing members read as empty; members of the wrong
// type throw. ParseResult answers null for the JSON text "null" and throws on text that is
// not JSON.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct PromotionImage {
  std::string horizon, icon, vertical;
};

struct PromotionInfo {
  PromotionImage image;
  std::string name;
  std::string url;
};

struct PromotionResult {
  std::string code;
  std::vector<PromotionInfo> data;

  static std::shared_ptr<PromotionResult> ParseResult(std::string_view text);
};

// A stable 32-bit hash of an address text (FNV-1a), as a signed number: the key of the
// picture caches; its decimal text (with a minus sign when negative) names the disk file.
int PromotionHash(std::string_view text);
