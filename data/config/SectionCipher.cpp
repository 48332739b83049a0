/*
 * Enciphers and deciphers section text by chaining small steps over one key schedule. The
 * constructor checks the sizes, builds the schedule in ctx_ and copies the IV; the other methods
 * only read these, so calls do not affect each other. DecodeText goes through Base64Decode,
 * Decrypt and SanitizeUtf8, and EncodeText through Encrypt and Base64Encode.
 */
#include "data/config/SectionCipher.h"

#include <nettle/base64.h>
#include <nettle/blowfish.h>
#include <nettle/cbc.h>

#include <cstring>
#include <stdexcept>

struct SectionCipher::Context {
  blowfish_ctx bf;
};

namespace {

// Gives Blowfish the signature nettle's CBC functions call, with an untyped context, so no
// function pointer has to be cast.
void EncryptBlocks(const void* ctx, size_t length, uint8_t* dst, const uint8_t* src) {
  blowfish_encrypt(static_cast<const blowfish_ctx*>(ctx), length, dst, src);
}

void DecryptBlocks(const void* ctx, size_t length, uint8_t* dst, const uint8_t* src) {
  blowfish_decrypt(static_cast<const blowfish_ctx*>(ctx), length, dst, src);
}

}  // namespace

SectionCipher::SectionCipher(std::string_view key, std::string_view iv) : ctx_(nullptr) {
  if (key.empty() || key.size() > kMaxKeySize) throw std::invalid_argument("Invalid key size.");
  if (iv.size() != kBlockSize) throw std::invalid_argument("Invalid IV size.");
  // Allocated only after both checks: the destructor does not run when a constructor throws, so an
  // earlier allocation would leak.
  ctx_ = new Context();
  // A weak key (answer 0) still gives a working schedule; such keys are astronomically rare.
  blowfish_set_key(&ctx_->bf, key.size(), reinterpret_cast<const uint8_t*>(key.data()));
  std::memcpy(iv_, iv.data(), kBlockSize);
}

SectionCipher::~SectionCipher() {
  if (ctx_) std::memset(ctx_, 0, sizeof(Context));
  delete ctx_;
}

std::vector<uint8_t> SectionCipher::Encrypt(std::span<const uint8_t> plain) const {
  std::vector<uint8_t> padded(plain.begin(), plain.end());
  // 13 bytes leave a remainder of 5 and grow to 13 + 8 - 5 = 16. The test is needed because 16
  // bytes would otherwise grow to 24.
  if (padded.size() % kBlockSize != 0) padded.resize(padded.size() + kBlockSize - padded.size() % kBlockSize, 0);
  std::vector<uint8_t> out(padded.size());
  if (out.empty()) return out;
  // cbc_encrypt overwrites the IV it is given with the last cipher block, so it works on a copy;
  // otherwise the next text would start from a different IV.
  uint8_t iv[kBlockSize];
  std::memcpy(iv, iv_, kBlockSize);
  cbc_encrypt(&ctx_->bf, EncryptBlocks, kBlockSize, iv, padded.size(), out.data(), padded.data());
  return out;
}

std::vector<uint8_t> SectionCipher::Decrypt(std::span<const uint8_t> cipher) const {
  if (cipher.size() % kBlockSize != 0)
    throw std::runtime_error("bad cipher text: length " + std::to_string(cipher.size()) + " is not a multiple of 8");
  std::vector<uint8_t> out(cipher.size());
  if (out.empty()) return out;
  uint8_t iv[kBlockSize];
  std::memcpy(iv, iv_, kBlockSize);
  cbc_decrypt(&ctx_->bf, DecryptBlocks, kBlockSize, iv, cipher.size(), out.data(), cipher.data());
  return out;
}

std::string SectionCipher::DecodeText(std::string_view base64) const {
  const std::vector<uint8_t> plain = Decrypt(Base64Decode(base64));
  // Sanitizing comes before the NULs are dropped. In the other order the bytes C3 00 A9 would
  // close up into a valid character; this way they give two U+FFFD.
  std::string text = SanitizeUtf8(std::string_view(reinterpret_cast<const char*>(plain.data()), plain.size()));
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != '\0') out += c;
  return out;
}

std::string SectionCipher::EncodeText(std::string_view plain) const {
  return Base64Encode(Encrypt(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(plain.data()), plain.size())));
}

std::string SectionCipher::Base64Encode(std::span<const uint8_t> bytes) {
  // Four characters for each started group of three bytes: 16 bytes give 24. The raw encoder
  // writes no terminator, so the size is exact.
  std::string out(BASE64_ENCODE_RAW_LENGTH(bytes.size()), '\0');
  if (!bytes.empty()) base64_encode_raw(out.data(), bytes.size(), bytes.data());
  return out;
}

std::vector<uint8_t> SectionCipher::Base64Decode(std::string_view text) {
  base64_decode_ctx ctx;
  base64_decode_init(&ctx);
  // The macro gives an upper bound, and the extra byte keeps the buffer non-empty for empty text.
  // Eight characters ending in one '=' reserve 7 bytes and decode to 5; the update call stores
  // that count in length for the final resize.
  std::vector<uint8_t> out(BASE64_DECODE_LENGTH(text.size()) + 1);
  size_t length = out.size();
  if (!base64_decode_update(&ctx, &length, out.data(), text.size(), text.data()) || !base64_decode_final(&ctx))
    throw std::runtime_error("bad Base64 text");
  out.resize(length);
  return out;
}

std::string SectionCipher::SanitizeUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const size_t n = s.size();
  size_t i = 0;
  while (i < n) {
    unsigned char c = p[i];
    size_t len = 0;
    uint32_t cp = 0;
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      len = 2;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
      cp = c & 0x07;
    }
    // len is still 0 for a stray continuation byte or a lead byte from F8 up. The bound keeps the
    // loop from reading past a sequence cut off at the end.
    bool ok = len > 0 && i + len <= n;
    for (size_t k = 1; ok && k < len; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) ok = false;
      else cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    if (ok) {
      // Overlong forms, surrogates and values past U+10FFFF are invalid too.
      if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
          (cp >= 0xD800 && cp <= 0xDFFF))
        ok = false;
    }
    if (ok) {
      out.append(reinterpret_cast<const char*>(p + i), len);
      i += len;
    } else {
      out += "\xEF\xBF\xBD";
      // Only one byte is skipped, so the following ones are judged afresh: E2 82 41 gives two
      // U+FFFD and then "A", and the letter is not lost.
      ++i;
    }
  }
  return out;
}
