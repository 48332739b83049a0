// sliding::PriorityQueue<T>: a binary max-heap that grows by doubling from 16 entries, and
// sliding::Heap<T>, its static heap routines. Order comes from CompareTo: entries compare
// through Cmp (by default a.CompareTo(b); for pointers, the pointees' CompareTo), and the
// greatest entry is on top. Top() and Pop() on an empty queue throw std::overflow_error.
#pragma once

#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace sliding {

// Sets the order of the heap: a positive result puts a nearer the top than b.
template <typename T>
struct CompareTo {
  int operator()(const T& a, const T& b) const { return a.CompareTo(b); }
};
template <typename T>
struct CompareTo<std::shared_ptr<T>> {
  int operator()(const std::shared_ptr<T>& a, const std::shared_ptr<T>& b) const { return a->CompareTo(*b); }
};

// Works on a plain vector laid out as a tree: the children of entry n are 2n + 1 and 2n + 2.
template <typename T, typename Cmp = CompareTo<T>>
struct Heap {
  static void swap(std::vector<T>& objects, size_t a, size_t b) { std::swap(objects[a], objects[b]); }
  // Lifts entry n past each smaller parent; the entries before n must already form a heap. It
  // stops at an equal parent.
  static void heapAdjustFromBottom(std::vector<T>& objects, size_t n) {
    Cmp cmp;
    while (n > 0) {
      const size_t p = (n - 1) / 2;
      if (cmp(objects[p], objects[n]) >= 0) return;
      swap(objects, n, p);
      n = p;
    }
  }
  // Sinks entry n within the first len entries, swapping with the greater child. Both subtrees of
  // n must already be heaps.
  static void heapAdjustFromTop(std::vector<T>& objects, size_t n, size_t len) {
    Cmp cmp;
    size_t c = 2 * n + 1;
    while (c < len) {
      if (c + 1 < len && cmp(objects[c], objects[c + 1]) < 0) ++c;
      if (cmp(objects[n], objects[c]) > 0) return;
      swap(objects, n, c);
      n = c;
      c = 2 * c + 1;
    }
  }
  // Sorts in ascending order: builds a max-heap from the last parent up, then moves the top behind
  // the shrinking heap. For example, 3,1,2 becomes 2,1,3 and then 1,2,3.
  static void HeapSort(std::vector<T>& objects) {
    const size_t length = objects.size();
    if (length < 2) return;
    for (size_t n = length / 2; n-- > 0;) heapAdjustFromTop(objects, n, length);
    for (size_t len = length - 1; len >= 1; --len) {
      swap(objects, len, 0);
      heapAdjustFromTop(objects, 0, len);
    }
  }
};

// The size of buffer is the capacity; only the first heapLength entries belong to the queue.
template <typename T, typename Cmp = CompareTo<T>>
class PriorityQueue {
 public:
  static constexpr int defaultCapacity = 16;

  PriorityQueue() : buffer(defaultCapacity) {}

  bool Empty() const { return heapLength == 0; }
  int Count() const { return heapLength; }
  const T& Top() const {
    if (heapLength == 0) throw std::overflow_error("优先队列为空时无法执行返回队首操作");
    return buffer[0];
  }
  void Push(T obj) {
    if (static_cast<size_t>(heapLength) == buffer.size()) expand();
    buffer[static_cast<size_t>(heapLength)] = std::move(obj);
    Heap<T, Cmp>::heapAdjustFromBottom(buffer, static_cast<size_t>(heapLength));
    ++heapLength;
  }
  // The last entry takes the top place and sinks. The removed one stays in buffer just past the
  // heap until a later Push overwrites it, so a shared pointer keeps its object alive that long.
  void Pop() {
    if (heapLength == 0) throw std::overflow_error("优先队列为空时无法执行出队操作");
    --heapLength;
    Heap<T, Cmp>::swap(buffer, 0, static_cast<size_t>(heapLength));
    Heap<T, Cmp>::heapAdjustFromTop(buffer, 0, static_cast<size_t>(heapLength));
  }
  // Gives the entries in heap order, not sorted; only the first is known to be the greatest.
  std::vector<T> getContent() const { return std::vector<T>(buffer.begin(), buffer.begin() + heapLength); }
  size_t capacity() const { return buffer.size(); }

  int heapLength = 0;
  std::vector<T> buffer;

 private:
  void expand() { buffer.resize(buffer.size() * 2); }
};

}  // namespace sliding
