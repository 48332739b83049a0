// Main-thread dispatcher: work posted from any thread runs on the main thread at the start
// of a later frame (BeginFrame), never inline inside Post. Items posted while a drain runs
// wait for the next frame. Installed by the Engine; safe to Post after the engine is gone
// (the work is dropped).
//
// Fixed delivery. Work done on other threads (file reads, HTTP transfers, jobs) ends after
// a time that depends on how busy the machine is. With fixed delivery the frame at which
// such a result lands is fixed by the frame count alone: a result announced with Expect in
// one frame is waited for by the drain of the next frame, and the results a drain waits for
// run in the order they were announced, after the work posted before the drain. Without it
// (a real window, whose frames must never wait on a disk or a network) a result is posted
// as soon as it is handed back. Fixed delivery is on unless the current engine turns it off
// (EngineOptions::fixedDelivery), so test binaries and tools without an engine get it too.
// Workers that answer on their own thread (no main-thread result) follow FixedDelivery()
// too: with it, the caller waits for them.
#pragma once

#include <cstdint>
#include <functional>

namespace engine {

class MainThread {
 public:
  static void Post(std::function<void()> work);
  // Runs what was queued before this call. Called by the engine once per frame. With fixed
  // delivery it first waits for every result expected in an earlier frame (see above).
  static void Drain();
  // Work queued for the next drain, results handed back but not yet run included.
  static size_t Pending();
  // Drops the queue and every expected result (a result handed back later is dropped too).
  static void Clear();

  // Main thread: announces a result that another thread will hand back with Fulfil, or give
  // up with Withdraw (exactly one of them, from any thread). Returns its ticket.
  static uint64_t Expect();
  // Any thread: the main-thread work of an expected result (see above for when it runs).
  static void Fulfil(uint64_t ticket, std::function<void()> work);
  // Any thread: no result will come for the ticket; no drain waits for it any longer.
  static void Withdraw(uint64_t ticket);
  // Results expected and neither handed back nor withdrawn.
  static size_t Outstanding();

  // Whether results of other threads land at frames fixed by the frame count. Any thread.
  static bool FixedDelivery();
  // Set by the Engine from its options; back to on when it ends.
  static void SetFixedDelivery(bool fixed);
};

}  // namespace engine
