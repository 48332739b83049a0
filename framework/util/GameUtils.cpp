/*
 * Compares floats, measures the direction of a line and turns text into MD5 hex digests. The
 * digest overloads reject empty input first, then hash the bytes through one shared helper, after
 * an iconv conversion when an encoding is named. No state is kept between calls.
 */
#include "framework/util/GameUtils.h"

#include <iconv.h>
#include <nettle/md5.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

std::string HexMd5(std::string_view bytes) {
  md5_ctx ctx;
  md5_init(&ctx);
  md5_update(&ctx, bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()));
  uint8_t digest[MD5_DIGEST_SIZE];
  md5_digest(&ctx, MD5_DIGEST_SIZE, digest);
  static const char* kHex = "0123456789abcdef";
  std::string out;
  out.reserve(32);
  for (uint8_t b : digest) {
    // High nibble first, so byte 0x3f gives "3f".
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

// UTF-8 text in another encoding; empty when it cannot be converted.
std::optional<std::string> Encode(std::string_view utf8, std::string_view encoding) {
  std::string enc(encoding);
  // These names bypass iconv, so the bytes are hashed unchanged and unvalidated.
  if (enc.empty() || enc == "UTF-8" || enc == "utf-8" || enc == "UTF8" || enc == "utf8")
    return std::string(utf8);
  iconv_t cd = iconv_open(enc.c_str(), "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out;
  std::vector<char> buf(utf8.size() * 4 + 16);
  char* in = const_cast<char*>(utf8.data());
  size_t inLeft = utf8.size();
  char* o = buf.data();
  size_t outLeft = buf.size();
  size_t rc = iconv(cd, &in, &inLeft, &o, &outLeft);
  // Closed before the result is checked, so the failure path releases the descriptor too.
  iconv_close(cd);
  if (rc == static_cast<size_t>(-1)) return std::nullopt;
  return std::string(buf.data(), buf.size() - outLeft);
}

}  // namespace

bool GameUtils::Approximately(float a, float b, float threshold) { return std::fabs(a - b) <= threshold; }

float GameUtils::CalculateDegree(engine::Vec2 start, engine::Vec2 end) {
  float dx = end.x - start.x, dy = end.y - start.y;
  // Absolute values fold the angle into 0 to 90; the signs of dx and dy then pick the quadrant.
  // For (-1, -1), a is 45 and the result 225; for (1, -1) it is 315. Identical points give 0.
  float a = std::atan2(std::fabs(dy), std::fabs(dx)) * 57.29578f;
  if (std::fabs(dx) <= 0.001f) return dy >= 0 ? a : a + 180.f;
  if (dx > 0) return dy >= 0 ? a : 360.f - a;
  return dy > 0 ? 180.f - a : a + 180.f;
}

std::optional<std::string> GameUtils::MD5Encrypt(const char* input) {
  if (!input) return std::nullopt;
  return MD5Encrypt(std::string_view(input));
}

std::optional<std::string> GameUtils::MD5Encrypt(std::string_view input) {
  if (input.empty()) return std::nullopt;
  return HexMd5(input);
}

std::optional<std::string> GameUtils::MD5Encrypt(std::string_view input, std::string_view encoding) {
  if (input.empty()) return std::nullopt;
  auto bytes = Encode(input, encoding);
  if (!bytes) return std::nullopt;
  return HexMd5(*bytes);
}

std::optional<std::string> GameUtils::MD5Encrypt(std::string_view input, int length) {
  auto full = MD5Encrypt(input);
  // Lengths other than 16 return all 32 digits.
  if (!full || length != 16) return full;
  return full->substr(8, 16);
}
