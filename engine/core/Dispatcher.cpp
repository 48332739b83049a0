/*
 * Carries work from other threads to the main thread, with one mutex guarding a queue of posted
 * callables and a map of results still owed. Expect stamps a ticket with the current drain count,
 * and Fulfil or Withdraw settles it and wakes a waiting drain. Drain waits for overdue tickets
 * under fixed delivery, gathers a batch under the lock and runs it after the lock is released, so
 * the work itself may call back into this class.
 */
#include "engine/core/Dispatcher.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

namespace {

// A result another thread will hand back.
struct Expected {
  uint64_t drain = 0;  // drains started before it was announced
  bool fixed = true;   // fixed delivery when it was announced
  bool ready = false;  // handed back: work holds its main-thread part
  std::function<void()> work;
};

std::mutex gMutex;
std::condition_variable gChanged;
std::vector<std::function<void()>> gQueue;
std::map<uint64_t, Expected> gExpected;  // by ticket: the order of announcement
uint64_t gNextTicket = 1;
uint64_t gDrains = 0;
std::atomic<bool> gFixed{true};

// How long a drain waits for late results before it says so (it keeps waiting).
constexpr auto kLateNotice = std::chrono::seconds(10);

}  // namespace

void MainThread::Post(std::function<void()> work) {
  std::lock_guard lock(gMutex);
  gQueue.push_back(std::move(work));
}

void MainThread::Drain() {
  std::vector<std::function<void()>> batch;
  {
    std::unique_lock lock(gMutex);
    const uint64_t drain = ++gDrains;
    const bool fixed = FixedDelivery();
    // A ticket is late once a newer drain has begun. One announced after drain 4 is stamped 4, so
    // drain 5 waits for it; one announced by work running in drain 5 is stamped 5 and is left to
    // drain 6.
    auto late = [drain] {
      size_t n = 0;
      for (auto& [ticket, e] : gExpected)
        if (e.fixed && !e.ready && e.drain < drain) ++n;
      return n;
    };
    if (fixed)
      while (!gChanged.wait_for(lock, kLateNotice, [&] { return late() == 0; })) {
        const size_t n = late();
        // The lock is dropped while logging so that other threads can hand back results meanwhile.
        lock.unlock();
        Log::Warningf("main thread: still waiting for {} result(s) of other threads (fixed delivery)", n);
        lock.lock();
      }
    // Posted work goes first, then results in ticket order. Swapping leaves gQueue empty, so
    // whatever the batch posts waits for the next drain.
    batch.swap(gQueue);
    for (auto it = gExpected.begin(); it != gExpected.end();) {
      if (it->second.ready && (!fixed || it->second.drain < drain)) {
        batch.push_back(std::move(it->second.work));
        it = gExpected.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (auto& w : batch) {
    // A std::exception from one item is logged and the rest of the batch still runs.
    try {
      if (w) w();
    } catch (const std::exception& e) {
      Log::Exception(std::string("main-thread work threw: ") + e.what());
    }
  }
}

size_t MainThread::Pending() {
  std::lock_guard lock(gMutex);
  size_t n = gQueue.size();
  for (auto& [ticket, e] : gExpected)
    if (e.ready) ++n;
  return n;
}

void MainThread::Clear() {
  // The swapped-out callables are destroyed after the lock is released, since a destructor that
  // called Post would otherwise lock gMutex twice.
  std::vector<std::function<void()>> queue;
  std::map<uint64_t, Expected> expected;
  {
    std::lock_guard lock(gMutex);
    queue.swap(gQueue);
    expected.swap(gExpected);
  }
  gChanged.notify_all();
}

uint64_t MainThread::Expect() {
  std::lock_guard lock(gMutex);
  const uint64_t ticket = gNextTicket++;
  Expected& e = gExpected[ticket];
  e.drain = gDrains;
  e.fixed = FixedDelivery();
  return ticket;
}

void MainThread::Fulfil(uint64_t ticket, std::function<void()> work) {
  {
    std::lock_guard lock(gMutex);
    auto it = gExpected.find(ticket);
    if (it == gExpected.end()) return;  // cleared meanwhile: dropped (outside the lock)
    // The mode is the one recorded at Expect, so switching it later does not change how a pending
    // ticket is handed back.
    if (!it->second.fixed) {
      gQueue.push_back(std::move(work));
      gExpected.erase(it);
    } else {
      it->second.ready = true;
      it->second.work = std::move(work);
    }
  }
  gChanged.notify_all();
}

void MainThread::Withdraw(uint64_t ticket) {
  std::function<void()> dropped;
  {
    std::lock_guard lock(gMutex);
    auto it = gExpected.find(ticket);
    if (it == gExpected.end()) return;
    dropped = std::move(it->second.work);
    gExpected.erase(it);
  }
  // Wakes a drain that may have been waiting for this ticket alone.
  gChanged.notify_all();
}

size_t MainThread::Outstanding() {
  std::lock_guard lock(gMutex);
  size_t n = 0;
  for (auto& [ticket, e] : gExpected)
    if (!e.ready) ++n;
  return n;
}

bool MainThread::FixedDelivery() { return gFixed.load(std::memory_order_relaxed); }

void MainThread::SetFixedDelivery(bool fixed) {
  gFixed.store(fixed, std::memory_order_relaxed);
  gChanged.notify_all();
}

}  // namespace engine
