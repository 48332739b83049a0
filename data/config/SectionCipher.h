// The cipher of section level files: Blowfish in CBC mode under Base64 (nettle).
//
// - The key is 1 to 56 bytes ("Invalid key size." otherwise) and the initialisation vector
//   exactly 8 bytes, one Blowfish block ("Invalid IV size." otherwise); both throw
//   std::invalid_argument from the constructor. Every text starts from the configured IV.
// - Encrypt pads the plain bytes with zero bytes to a multiple of 8 (nothing is added to
//   an exact multiple; an empty input gives empty output). Decrypt throws
//   std::runtime_error for a length that is not a multiple of 8.
// - DecodeText: Base64-decode (std::runtime_error "bad Base64 text" on malformed input;
//   white space is skipped), decipher, read as UTF-8 (invalid sequences become U+FFFD) and
//   drop every NUL character, the producer's padding. EncodeText is its inverse.
// The key and IV come from the launcher settings file; this class never logs them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class SectionCipher {
 public:
  static constexpr size_t kBlockSize = 8;
  static constexpr size_t kMaxKeySize = 56;

  SectionCipher(std::string_view key, std::string_view iv);
  ~SectionCipher();
  SectionCipher(const SectionCipher&) = delete;
  SectionCipher& operator=(const SectionCipher&) = delete;

  std::vector<uint8_t> Encrypt(std::span<const uint8_t> plain) const;
  std::vector<uint8_t> Decrypt(std::span<const uint8_t> cipher) const;

  std::string DecodeText(std::string_view base64) const;
  std::string EncodeText(std::string_view plain) const;

  static std::string Base64Encode(std::span<const uint8_t> bytes);
  static std::vector<uint8_t> Base64Decode(std::string_view text);
  // Valid UTF-8 with invalid sequences replaced by U+FFFD.
  static std::string SanitizeUtf8(std::string_view bytes);

 private:
  struct Context;
  Context* ctx_;
  uint8_t iv_[kBlockSize];
};
