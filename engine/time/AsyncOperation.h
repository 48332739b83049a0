// Base of work that finishes over several frames (scene loads, resource loads).
//
// Contract: an operation is done exactly once, either successfully (Complete) or with an
// error (Fail); later reports are ignored. progress() stays in [0, 1] and reads 1 once
// done. OnCompleted callbacks run once each, in registration order, inside the call that
// finishes the operation, or at once (inside OnCompleted) when it is already done. A
// callback that throws is logged and the remaining callbacks still run. Everything here is
// main-thread only: a loader working on another thread reports through MainThread::Post.
//
// A routine can wait for one: `bool ok = co_await op;` with an AsyncOperation* (the
// operation must outlive the wait) or a std::shared_ptr to one (kept alive by the wait).
// The routine resumes in the frame after the operation reports done (see Routine.h).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class AsyncOperation {
 public:
  AsyncOperation() = default;
  virtual ~AsyncOperation() = default;
  AsyncOperation(const AsyncOperation&) = delete;
  AsyncOperation& operator=(const AsyncOperation&) = delete;

  bool isDone() const { return done_; }
  // 0..1; 1 once done.
  float progress() const { return progress_; }
  // True when done with an error; error() then says why.
  bool failed() const { return done_ && !error_.empty(); }
  const std::string& error() const { return error_; }

  // Runs fn once when the operation is done (at once when it already is).
  void OnCompleted(std::function<void()> fn);

 protected:
  // Clamped to [0, 1]; ignored once done.
  void SetProgress(float p);
  // Marks the operation done successfully and runs the completion callbacks.
  void Complete();
  // Marks the operation done with an error (an empty message reads "failed").
  void Fail(std::string error);

 private:
  void Finish();
  bool done_ = false;
  float progress_ = 0;
  std::string error_;
  std::vector<std::function<void()>> callbacks_;
};

}  // namespace engine
