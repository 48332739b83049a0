#include "engine/time/AsyncOperation.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"

namespace engine {

namespace {
void RunCallback(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    Log::Exception(fmt::format("AsyncOperation completion callback threw: {}", e.what()));
  } catch (...) {
    Log::Exception("AsyncOperation completion callback threw a non-standard exception");
  }
}
}  // namespace

void AsyncOperation::OnCompleted(std::function<void()> fn) {
  if (!fn) return;
  if (done_) {
    RunCallback(fn);
    return;
  }
  callbacks_.push_back(std::move(fn));
}

void AsyncOperation::SetProgress(float p) {
  if (done_) return;
  if (!(p >= 0)) p = 0;  // also maps NaN to 0
  progress_ = std::min(p, 1.0f);
}

void AsyncOperation::Complete() {
  if (done_) return;
  Finish();
}

void AsyncOperation::Fail(std::string error) {
  if (done_) return;
  error_ = error.empty() ? "failed" : std::move(error);
  Finish();
}

void AsyncOperation::Finish() {
  done_ = true;
  progress_ = 1;
  // Moved out first: a callback may register more callbacks (they run at once) or free
  // this operation, so members are not touched after the loop starts.
  auto callbacks = std::move(callbacks_);
  callbacks_.clear();
  for (auto& fn : callbacks) RunCallback(fn);
}

}  // namespace engine
