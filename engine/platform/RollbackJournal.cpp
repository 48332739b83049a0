/*
 * Turns the raw bytes of a rollback journal into a list of page copies whose checksums hold, then
 * answers from that list how large the database was before the cut-short commit and what it held.
 * Parse does all the reading; the other methods only use its result. A journal read with the wrong
 * page size goes through WithPageSize first, SoundPages then settles a page count, and Apply
 * builds the image for that count.
 */
#include "engine/platform/RollbackJournal.h"
#include "engine/platform/ByteOrder.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace engine {

namespace {

constexpr uint8_t kJournalMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
constexpr uint32_t kToTheEnd = 0xffffffffu;
constexpr uint64_t kLockByte = 0x40000000;  // SQLite's lock page is never written

bool PowerOfTwo(uint32_t v, uint32_t lo, uint32_t hi) { return v >= lo && v <= hi && (v & (v - 1)) == 0; }

}  // namespace

uint32_t SqliteHeaderPageSize(const uint8_t* h, size_t n) {
  // The 16 compared bytes include the zero that ends the string.
  if (n < 100 || std::memcmp(h, "SQLite format 3", 16) != 0) return 0;
  const uint32_t size = (uint32_t{h[16]} << 8) | h[17];
  // Two bytes cannot hold 65536, so the value 1 stands for it; 0x10 0x00 gives 4096.
  return size == 1 ? 65536 : size;
}

uint32_t SqliteHeaderPages(const uint8_t* h, size_t n) {
  if (SqliteHeaderPageSize(h, n) == 0) return 0;
  // The size field counts only while its "valid for" counter matches the change counter.
  if (Big32(h + 92) != Big32(h + 24)) return 0;
  return Big32(h + 28);
}

RollbackJournal RollbackJournal::Parse(std::vector<uint8_t> bytes, uint32_t pageSize, uint32_t sectorSize) {
  RollbackJournal j;
  j.bytes_ = std::move(bytes);
  const std::vector<uint8_t>& b = j.bytes_;
  if (b.size() < 28 || std::memcmp(b.data(), kJournalMagic, 8) != 0) return j;
  // Set before the sizes are checked, so that Check can report a bad header rather than take the
  // file for no journal.
  j.hot_ = true;
  const uint32_t sector = sectorSize ? sectorSize : Big32(&b[20]);
  j.pageSize_ = pageSize ? pageSize : Big32(&b[24]);
  j.overridden_ = j.pageSize_ != Big32(&b[24]) || sector != Big32(&b[20]);
  j.originalPages_ = Big32(&b[16]);
  j.headerSound_ = PowerOfTwo(sector, 32, 65536) && PowerOfTwo(j.pageSize_, 512, 65536);
  if (!j.headerSound_) return j;
  const uint64_t recordSize = uint64_t{j.pageSize_} + 8;
  // Pages count from 1: with 4096-byte pages, 0x40000000 / 4096 + 1 makes this page 262145.
  const uint32_t lockPage = static_cast<uint32_t>(kLockByte / j.pageSize_) + 1;
  std::set<uint32_t> done;
  uint64_t at = 0;
  for (bool first = true;; first = false) {
    if (at + sector > b.size() || std::memcmp(&b[at], kJournalMagic, 8) != 0) break;
    uint32_t n = Big32(&b[at + 8]);
    const uint32_t seed = Big32(&b[at + 12]);
    const uint64_t start = at + sector;
    if (n == kToTheEnd) n = static_cast<uint32_t>((b.size() - std::min<uint64_t>(start, b.size())) / recordSize);
    if (first) {
      j.claimed_ = n;
      // A count too large for the file is only noted here; the loop below still collects the
      // records that are there.
      j.fits_ = start + n * recordSize <= b.size();
    }
    bool stop = false;
    for (uint32_t i = 0; i < n && !stop; ++i) {
      const uint64_t r = start + i * recordSize;
      if (r + recordSize > b.size()) {
        stop = true;
        break;
      }
      const uint32_t page = Big32(&b[r]);
      const uint8_t* data = &b[r + 4];
      uint32_t sum = seed;
      // A 1024-byte page adds bytes 824, 624, 424, 224 and 24 to the seed, with the sum wrapping
      // at 32 bits.
      for (int k = static_cast<int>(j.pageSize_) - 200; k > 0; k -= 200) sum += data[k];
      if (page == 0 || page == lockPage || sum != Big32(data + j.pageSize_)) {
        stop = true;
        break;
      }
      // A repeated page is skipped but does not end the reading.
      if (!done.insert(page).second) continue;
      j.records_.push_back({page, static_cast<size_t>(r + 4)});
      j.highestPage_ = std::max(j.highestPage_, page);
      if (page == 1) j.imagePages_ = SqliteHeaderPages(data, j.pageSize_);
    }
    if (stop) break;
    // The next segment's header starts at the next multiple of the sector size.
    const uint64_t end = start + uint64_t{n} * recordSize;
    // With 512-byte sectors and three 4104-byte records, the first segment ends at 12824 and the
    // next header is looked for at 13312.
    at = (end + sector - 1) / sector * sector;
  }
  return j;
}

RollbackJournal RollbackJournal::WithPageSize(uint32_t mainPageSize) const {
  if (Playable(mainPageSize) || !hot_ || !PowerOfTwo(mainPageSize, 512, 65536)) return *this;
  RollbackJournal best = *this;
  for (uint32_t sector = 512; sector <= 65536; sector *= 2) {
    RollbackJournal j = Parse(bytes_, mainPageSize, sector);
    // More valid records win, and a tie keeps the smaller sector size. The second test lets a
    // reading that found a usable first page replace one that cannot be played back.
    if (j.records_.size() > best.records_.size() || (!best.Playable(mainPageSize) && j.imagePages_ != 0))
      best = std::move(j);
  }
  return best;
}

bool RollbackJournal::Playable(uint32_t mainPageSize) const {
  return hot_ && headerSound_ && (mainPageSize == 0 || mainPageSize == pageSize_);
}

std::string RollbackJournal::Check(uint64_t mainSize, uint32_t mainPageSize) const {
  if (!hot_) return "";
  // Tested ahead of the other header checks, since an overridden reading can look sound although
  // the header itself is not.
  if (overridden_) return "its header names another page or sector size than its records have";
  if (!headerSound_) return "its header names no valid page or sector size";
  if (!Playable(mainPageSize))
    return "its page size " + std::to_string(pageSize_) + " is not the store's " + std::to_string(mainPageSize);
  if (!fits_)
    return "its header names " + std::to_string(claimed_) + " pages, more than its " + std::to_string(bytes_.size()) +
           " bytes hold";
  const auto pages = [](uint64_t n) { return std::to_string(n) + " pages"; };
  if (imagePages_ != 0 && imagePages_ != originalPages_)
    return "its header gives the store " + pages(originalPages_) + " before the commit, its copy of the first page " +
           pages(imagePages_);
  // Without a size from the first page, the header's is held against what is known to exist: a
  // main file of 10 pages and a record for page 12 allow up to 12.
  const uint64_t held = std::max<uint64_t>(mainSize / pageSize_, highestPage_);
  if (imagePages_ == 0 && originalPages_ > held)
    return "its header gives the store " + pages(originalPages_) + " before the commit, the store holds " + pages(held);
  return "";
}

uint32_t RollbackJournal::SoundPages(uint64_t mainSize, uint32_t mainPageSize, uint32_t fallbackPages) const {
  if (Check(mainSize, mainPageSize).empty()) return originalPages_;
  if (Playable(mainPageSize) && imagePages_ != 0) return imagePages_;
  return fallbackPages;
}

std::vector<uint8_t> RollbackJournal::Apply(std::vector<uint8_t> main, uint32_t pages) const {
  const size_t size = size_t{pages} * pageSize_;
  // Cuts or extends before copying; ForEachPage passes no page above the count, so each copy stays
  // inside the buffer.
  main.resize(size, 0);
  ForEachPage(pages, [&](uint32_t page, const uint8_t* data) {
    std::memcpy(main.data() + size_t{page - 1} * pageSize_, data, pageSize_);
  });
  return main;
}

}  // namespace engine
