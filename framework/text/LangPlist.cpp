/*
 * Turns packed language data into tables of owned strings and back. Unpack inflates the bytes and
 * hands the text to ParseXml, which walks the libplist tree in two levels, languages and then
 * their keys; ToXml builds such a tree for writing, and Compress packs text. A tree lives only
 * inside one call: the results hold copies, so nothing points into it afterwards.
 */
#include "framework/text/LangPlist.h"

#include <plist/plist.h>
#include <zlib.h>

#include <memory>

#include "framework/util/GameUtil.h"

namespace {

struct PlistFree {
  void operator()(void* p) const { plist_free(static_cast<plist_t>(p)); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

std::string StringOf(plist_t node) {
  uint64_t len = 0;
  const char* p = plist_get_string_ptr(node, &len);
  return p ? std::string(p, static_cast<size_t>(len)) : std::string();
}

// Visits a dictionary's items in file order.
template <class F>
void ForEachItem(plist_t dict, F&& visit) {
  // libplist allocates the iterator and each key, so both are freed here; the values stay owned by
  // the dictionary and must not be freed.
  plist_dict_iter it = nullptr;
  plist_dict_new_iter(dict, &it);
  if (!it) return;
  while (true) {
    char* key = nullptr;
    plist_t val = nullptr;
    plist_dict_next_item(dict, it, &key, &val);
    if (!val) {
      free(key);
      break;
    }
    std::string k = key ? key : "";
    free(key);
    visit(k, val);
  }
  free(it);
}

}  // namespace

// Null means the key is absent, while a pointer to an empty optional means it is there without a
// text. The pointer leads into entries and is valid only until they change.
const std::optional<std::string>* LangTable::Find(std::string_view key) const {
  for (const auto& [k, v] : entries)
    if (k == key) return &v;
  return nullptr;
}

const LangTable* LangDocument::Find(std::string_view language) const {
  for (const auto& [name, table] : languages)
    if (name == language) return &table;
  return nullptr;
}

std::optional<LangDocument> LangPlist::ParseXml(std::string_view xml) {
  // plist_from_xml takes a 32-bit length, so the cast below would cut a longer text.
  if (xml.empty() || xml.size() > UINT32_MAX) return std::nullopt;
  plist_t root = nullptr;
  plist_from_xml(xml.data(), static_cast<uint32_t>(xml.size()), &root);
  PlistPtr owner(root);
  if (!root || plist_get_node_type(root) != PLIST_DICT) return std::nullopt;
  LangDocument doc;
  ForEachItem(root, [&](const std::string& language, plist_t value) {
    LangTable table;
    if (plist_get_node_type(value) != PLIST_DICT) {
      table.isTable = false;
    } else {
      ForEachItem(value, [&](const std::string& key, plist_t text) {
        if (plist_get_node_type(text) == PLIST_STRING)
          table.entries.emplace_back(key, StringOf(text));
        else
          table.entries.emplace_back(key, std::nullopt);
      });
    }
    doc.languages.emplace_back(language, std::move(table));
  });
  return doc;
}

std::string LangPlist::ToXml(const LangDocument& doc) {
  PlistPtr root(plist_new_dict());
  for (const auto& [language, table] : doc.languages) {
    plist_t dict = plist_new_dict();
    // An item handed to a dictionary belongs to it from then on, so freeing the root frees the
    // whole tree.
    for (const auto& [key, text] : table.entries)
      plist_dict_set_item(dict, key.c_str(), plist_new_string(text.value_or("").c_str()));
    plist_dict_set_item(root.get(), language.c_str(), dict);
  }
  char* xml = nullptr;
  uint32_t len = 0;
  plist_to_xml(root.get(), &xml, &len);
  std::string out = xml ? std::string(xml, len) : std::string();
  if (xml) plist_to_xml_free(xml);
  return out;
}

std::vector<uint8_t> LangPlist::Compress(std::string_view text) {
  // compressBound gives the worst-case size; compress2 overwrites it with the real one, to which
  // the buffer is then cut. An empty result means failure, since even empty input packs to some
  // bytes.
  uLongf size = compressBound(static_cast<uLong>(text.size()));
  std::vector<uint8_t> out(size);
  if (compress2(out.data(), &size, reinterpret_cast<const Bytef*>(text.data()),
                static_cast<uLong>(text.size()), 9) != Z_OK)
    return {};
  out.resize(size);
  return out;
}

std::optional<LangDocument> LangPlist::Unpack(std::span<const uint8_t> packed) {
  auto bytes = GameUtil::Inflate(packed);
  if (!bytes) return std::nullopt;
  return ParseXml(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}
