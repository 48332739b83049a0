/*
 * Turns the JSON reply into plain records and hashes address texts into cache keys. Parsing is
 * strict about the list and its texts, and throws so that the caller can count a bad reply as a
 * failed attempt.
 */
#include "services/promotion/PromotionRecords.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace {
using nlohmann::json;

std::string Text(const json& o, const char* name) {
  auto it = o.find(name);
  if (it == o.end() || it->is_null()) return {};
  if (!it->is_string()) throw std::runtime_error(std::string("promotion reply: ") + name + " is not a text");
  return it->get<std::string>();
}
}  // namespace

std::shared_ptr<PromotionResult> PromotionResult::ParseResult(std::string_view text) {
  const json root = json::parse(text.begin(), text.end());
  if (root.is_null()) return nullptr;
  if (!root.is_object()) throw std::runtime_error("promotion reply: not an object");
  auto result = std::make_shared<PromotionResult>();
  // A numeric code becomes text, so 200 reads as "200" and a fraction is cut off. contains() must
  // come first, because indexing a const object needs an existing key.
  result->code = root.contains("code") && root["code"].is_number() ? std::to_string(root["code"].get<long long>())
                                                                  : Text(root, "code");
  auto data = root.find("data");
  if (data != root.end() && !data->is_null()) {
    if (!data->is_array()) throw std::runtime_error("promotion reply: data is not a list");
    for (const json& entry : *data) {
      if (!entry.is_object()) throw std::runtime_error("promotion reply: an entry is not an object");
      PromotionInfo info;
      info.name = Text(entry, "name");
      info.url = Text(entry, "url");
      auto image = entry.find("image");
      // An absent image, or one that is not an object, leaves its three addresses empty and keeps
      // the entry.
      if (image != entry.end() && image->is_object()) {
        info.image.horizon = Text(*image, "horizon");
        info.image.icon = Text(*image, "icon");
        info.image.vertical = Text(*image, "vertical");
      }
      result->data.push_back(info);
    }
  }
  return result;
}

// The unsigned product wraps at 32 bits, and bytes are read unsigned so that those above 127 hash
// alike on every platform. For example, "a" gives 3826002220, returned as -468965076. Changing the
// result would orphan the files already on disk.
int PromotionHash(std::string_view text) {
  uint32_t h = 2166136261u;
  for (unsigned char c : text) {
    h ^= c;
    h *= 16777619u;
  }
  return static_cast<int>(h);
}
