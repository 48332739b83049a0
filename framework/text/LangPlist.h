// The language property list "Data/Lang": per language name ("ENGLISH", "CHINESE", ...) a
// dictionary of text keys ("LB_...") to texts, as an XML property list compressed with
// zlib (RFC 1950).
//
// ParseXml reads the XML property list with libplist and keeps the root dictionary in file
// order; a root value that is not a dictionary is kept as a non-table, and a value inside
// a table that is not a string reads as no text. Empty when the text is not a property list
// with a dictionary root. ToXml writes a document back as an XML property list; Pack
// compresses that text and Unpack inflates and parses it (empty on damaged data).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct LangTable {
  bool isTable = true;  // false when the root value of this language is not a dictionary
  std::vector<std::pair<std::string, std::optional<std::string>>> entries;  // file order

  // The value of the key: empty when absent; a present key without a text gives "".
  const std::optional<std::string>* Find(std::string_view key) const;
};

struct LangDocument {
  std::vector<std::pair<std::string, LangTable>> languages;  // file order
  const LangTable* Find(std::string_view language) const;
};

class LangPlist {
 public:
  static std::optional<LangDocument> ParseXml(std::string_view xml);
  static std::string ToXml(const LangDocument& doc);
  // zlib-compressed bytes of the XML text (best compression).
  static std::vector<uint8_t> Compress(std::string_view text);
  static std::optional<LangDocument> Unpack(std::span<const uint8_t> packed);
};
