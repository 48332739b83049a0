// A SQLite rollback journal read by itself, without SQLite: which pages a rollback would put
// back, and whether the journal can belong to its store at all.
//
// A commit cut short (a kill, a crash) leaves a hot journal: SQLite plays it back at the next
// open, writing the saved pages over the main file and cutting or extending it to the size
// the journal's header names. One damaged header field (the size before the commit) makes
// that rollback extend the file to many gigabytes of zeros. The store reads a hot journal
// with this first and plays it back itself when its header cannot be right.
//
// Layout (big-endian): segments, each a header padded to the sector size (magic d9d505f9
// 20a163d7, record count, checksum seed, database size in pages before the commit; the first
// header also sector size and page size), then records of a page number, one page and a
// checksum (the seed plus every 200th byte of the page, from the end). A record count of
// 0xffffffff means "to the end of the file". SQLite stops at the first record that does not
// check out and puts back only pages within the size of the first header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class RollbackJournal {
 public:
  // pageSize and sectorSize, when not 0, stand for the first header's own (a header whose
  // fields are damaged, read with the store's page size).
  static RollbackJournal Parse(std::vector<uint8_t> bytes, uint32_t pageSize = 0, uint32_t sectorSize = 0);
  // The journal read with the store's page size when its header names another or none: with
  // the sector size whose records check out best. Itself when its header is sound.
  RollbackJournal WithPageSize(uint32_t mainPageSize) const;
  size_t records() const { return records_.size(); }

  // True when SQLite would play the journal back (it starts with its magic).
  bool hot() const { return hot_; }
  uint32_t pageSize() const { return pageSize_; }
  // The database size in pages before the cut-short commit, as the header names it.
  uint32_t originalPages() const { return originalPages_; }

  // Why the journal cannot belong to a store of mainSize bytes and mainPageSize (0: not
  // known); empty when it can.
  std::string Check(uint64_t mainSize, uint32_t mainPageSize) const;
  // Whether its pages can be played back (a sound header and the store's page size).
  bool Playable(uint32_t mainPageSize) const;
  // The size in pages the store had before the commit: the header's when Check passes, else
  // what the journal's copy of the first page says, else fallbackPages.
  uint32_t SoundPages(uint64_t mainSize, uint32_t mainPageSize, uint32_t fallbackPages) const;

  // Calls put(page number, page bytes) for each page a rollback to `pages` pages puts back,
  // in journal order.
  template <class Put>
  void ForEachPage(uint32_t pages, Put put) const {
    for (const Record& r : records_)
      if (r.page <= pages) put(r.page, bytes_.data() + r.data);
  }
  // The database a rollback to `pages` pages makes of main (the main file's bytes).
  std::vector<uint8_t> Apply(std::vector<uint8_t> main, uint32_t pages) const;

 private:
  struct Record {
    uint32_t page;
    size_t data;  // offset of the page's bytes in the journal
  };
  std::vector<uint8_t> bytes_;
  std::vector<Record> records_;  // the first copy of each page, up to the first bad record
  bool hot_ = false;
  bool headerSound_ = false;  // sector and page size are what SQLite accepts
  bool overridden_ = false;   // read with a page size the header does not name
  bool fits_ = true;          // the first header's record count fits in the file
  uint32_t claimed_ = 0;      // the first header's record count
  uint32_t pageSize_ = 0;
  uint32_t originalPages_ = 0;
  uint32_t highestPage_ = 0;  // among the records
  uint32_t imagePages_ = 0;   // the size the journal's copy of the first page names; 0: none
};

// The size in pages a SQLite main file's header names (0 when the header is not there or
// its size field is stale), and its page size (0 when not there).
uint32_t SqliteHeaderPages(const uint8_t* header, size_t n);
uint32_t SqliteHeaderPageSize(const uint8_t* header, size_t n);

}  // namespace engine
