// Writes small sound files for tests that need audio assets on disk.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace testfiles {

// A short silent 16-bit mono sound file.
inline void WriteSound(const std::filesystem::path& file, int samples = 2205) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  const uint32_t data = static_cast<uint32_t>(samples) * 2;
  out.write("RIFF", 4);
  u32(36 + data);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(22050);
  u32(44100);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(data);
  std::vector<char> zeros(data, 0);
  out.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
}

}  // namespace testfiles
