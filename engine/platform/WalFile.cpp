/*
 * Checks a write-ahead log frame by frame and builds the database image its committed frames make.
 * Parse carries one running checksum from the header through the frames, stops at the first that
 * fails, and keeps only those up to the last commit, with the reason the log is incomplete, if
 * any. Apply then lays these over the main file's bytes, so it gives a result even for a damaged
 * log, as long as a commit was read before the damage.
 */
#include "engine/platform/WalFile.h"
#include "engine/platform/ByteOrder.h"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

constexpr size_t kHeader = 32;
constexpr size_t kFrameHeader = 24;
constexpr uint32_t kWalMagic = 0x377f0682;
constexpr uint32_t kVersion = 3007000;
constexpr size_t kMaxImage = size_t{1} << 30;

// The two running halves of the checksum; each frame continues from the values the one before it
// left.
struct Sum {
  uint32_t s0 = 0, s1 = 0;
  bool operator==(const Sum&) const = default;
};

// The log's checksum: pairs of 32-bit words, read in the byte order the magic names.
void Add(Sum& sum, bool bigEndian, const uint8_t* p, size_t n) {
  for (size_t i = 0; i + 8 <= n; i += 8) {
    const uint32_t x0 = bigEndian ? Big32(p + i) : Little32(p + i);
    const uint32_t x1 = bigEndian ? Big32(p + i + 4) : Little32(p + i + 4);
    // The order matters, as s1 takes in the s0 just updated: from zero, the words 1 and 2 give s0
    // = 1 and s1 = 3. Both wrap at 32 bits.
    sum.s0 += x0 + sum.s1;
    sum.s1 += x1 + sum.s0;
  }
}

}  // namespace

WalFile WalFile::Parse(std::vector<uint8_t> bytes) {
  WalFile w;
  w.bytes_ = std::move(bytes);
  const std::vector<uint8_t>& b = w.bytes_;
  if (b.empty()) return w;
  if (b.size() < kHeader) {
    w.problem_ = "the log is cut off inside its header (" + std::to_string(b.size()) + " bytes)";
    return w;
  }
  const uint32_t magic = Big32(&b[0]);
  const uint32_t pageSize = Big32(&b[8]);
  if ((magic & ~1u) != kWalMagic || Big32(&b[4]) != kVersion || pageSize < 512 || pageSize > 65536 ||
      (pageSize & (pageSize - 1)) != 0) {
    w.problem_ = "the log's header is damaged";
    return w;
  }
  const bool bigEndian = (magic & 1u) != 0;
  Sum sum;
  // This sum also seeds the first frame's checksum.
  Add(sum, bigEndian, &b[0], 24);
  if (!(sum == Sum{Big32(&b[24]), Big32(&b[28])})) {
    w.problem_ = "the log's header is damaged";
    return w;
  }
  w.pageSize_ = pageSize;
  const uint32_t salt1 = Big32(&b[16]), salt2 = Big32(&b[20]);
  const size_t frameSize = kFrameHeader + pageSize;
  std::vector<Frame> frames;
  size_t at = kHeader;
  size_t committedFrames = 0;
  for (; at + frameSize <= b.size(); at += frameSize) {
    const uint8_t* f = &b[at];
    const uint32_t s1 = Big32(f + 8), s2 = Big32(f + 12);
    if (s1 != salt1 && s2 != salt2) break;  // an older generation's frame: the log ends here
    const Sum stored{Big32(f + 16), Big32(f + 20)};
    Sum next = sum;
    // Only the page number and the commit size are summed from the frame header, followed by the
    // page itself.
    Add(next, bigEndian, f, 8);
    Add(next, bigEndian, f + kFrameHeader, pageSize);
    // One differing salt counts as damage, while two differing salts have already ended the log
    // above without a problem.
    if (s1 != salt1 || s2 != salt2 || Big32(f) == 0 || !(next == stored)) {
      w.problem_ = "frame " + std::to_string(frames.size() + 1) + " of the log is damaged";
      break;
    }
    sum = stored;
    frames.push_back({Big32(f), at + kFrameHeader});
    // A non-zero size marks a commit, which makes all frames read so far committed; pages_ ends up
    // as the size of the last one.
    if (const uint32_t pages = Big32(f + 4); pages != 0) {
      committedFrames = frames.size();
      w.pages_ = pages;
      ++w.commits_;
    }
  }
  if (w.problem_.empty() && at < b.size() && at + frameSize > b.size())
    w.problem_ = "the log is cut off inside frame " + std::to_string(frames.size() + 1);
  if (w.problem_.empty() && frames.size() > committedFrames)
    w.problem_ = "the log ends with " + std::to_string(frames.size() - committedFrames) +
                 " frames after its last commit";
  // Frames after the last commit belong to an unfinished transaction and must not reach the image.
  frames.resize(committedFrames);
  for (const Frame& f : frames) w.highestPage_ = std::max(w.highestPage_, f.page);
  w.committed_ = std::move(frames);
  return w;
}

std::vector<uint8_t> WalFile::Apply(std::vector<uint8_t> main) const {
  if (committed_.empty() || pages_ == 0) return {};
  const size_t size = size_t{pages_} * pageSize_;
  const size_t known = std::max(main.size(), size_t{highestPage_} * pageSize_);
  // With a main file of 10 pages and frames up to page 12, a commit size of 12 passes and 13 is
  // refused, because page 13 exists nowhere. The limit also bounds the growth in the loop below.
  if (size > known || known > kMaxImage) return {};
  if (main.size() < size) main.resize(size, 0);
  for (const Frame& f : committed_) {
    const size_t offset = size_t{f.page - 1} * pageSize_;
    // An earlier commit may have written pages past the final size; they get room here and are cut
    // off after the loop.
    if (offset + pageSize_ > main.size()) main.resize(offset + pageSize_, 0);
    std::memcpy(&main[offset], &bytes_[f.data], pageSize_);
  }
  main.resize(size);
  // The file format's write and read versions (1: rollback journal, 2: WAL).
  if (main.size() >= 100) main[18] = main[19] = 1;
  return main;
}

}  // namespace engine
