// KeepLast: appends to a record list that keeps only its newest entries, so a record kept
// for observers and tests stays bounded over a long run.
//
//   KeepLast(reports_, msg, kKeptReports);   // the oldest entries go once there are more
//
// Works on any sequence with push_back, size, begin and erase (vector, deque).
#pragma once

#include <cstddef>
#include <iterator>
#include <utility>

template <class Seq, class T>
void KeepLast(Seq& seq, T&& value, std::size_t cap) {
  seq.push_back(std::forward<T>(value));
  if (cap == 0) {
    seq.clear();
    return;
  }
  if (seq.size() > cap) seq.erase(seq.begin(), std::next(seq.begin(), static_cast<std::ptrdiff_t>(seq.size() - cap)));
}
