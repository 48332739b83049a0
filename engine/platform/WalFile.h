// A SQLite write-ahead log read by itself, without SQLite: which of its frames are committed,
// whether it holds anything SQLite would pass over (a damaged header or frame, a cut-off
// tail, frames after the last commit), and the database image its committed frames make
// over a main file.
//
// SQLite reads a WAL up to the first frame that does not check out and silently drops what
// follows, and it deletes a WAL that sits beside an empty main file. The store reads a WAL
// with this first, so a log that cannot be used in full is reported and kept instead.
//
// Layout (all header fields big-endian): a 32-byte header (magic 0x377f0682 or 0x377f0683,
// version 3007000, page size, checkpoint sequence, two salts, two checksum words over the
// first 24 bytes), then frames of a 24-byte header (page number, database size in pages for
// a commit frame else 0, the two salts, two cumulative checksum words) and one page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class WalFile {
 public:
  // Reads the log's bytes. An empty log is complete and holds nothing.
  static WalFile Parse(std::vector<uint8_t> bytes);

  // True when SQLite would use every frame of the log: nothing past the last commit but the
  // frames of an older generation (both salts differ).
  bool complete() const { return problem_.empty(); }
  // Why the log is not complete; empty when it is.
  const std::string& problem() const { return problem_; }
  int commits() const { return commits_; }
  uint32_t pageSize() const { return pageSize_; }
  // The database size in pages after the last commit; 0 without a commit.
  uint32_t pages() const { return pages_; }

  // The database the committed frames make over main (the main file's bytes): each committed
  // page in log order, the whole cut to the last commit's size. The image is marked as a
  // rollback-journal database, so it opens without a log. Empty without a commit, and when
  // the log names pages found neither in it nor in main, or an image over 1 GiB.
  std::vector<uint8_t> Apply(std::vector<uint8_t> main) const;

 private:
  struct Frame {
    uint32_t page;
    size_t data;  // offset of the page's bytes in the log
  };
  std::vector<uint8_t> bytes_;
  std::vector<Frame> committed_;
  std::string problem_;
  uint32_t pageSize_ = 0;
  uint32_t pages_ = 0;
  uint32_t highestPage_ = 0;  // among the committed frames
  int commits_ = 0;
};

}  // namespace engine
