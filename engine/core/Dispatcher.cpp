#include "engine/core/Dispatcher.h"

#include <mutex>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

namespace {
std::mutex gMutex;
std::vector<std::function<void()>> gQueue;
}  // namespace

void MainThread::Post(std::function<void()> work) {
  std::lock_guard lock(gMutex);
  gQueue.push_back(std::move(work));
}

void MainThread::Drain() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(gMutex);
    batch.swap(gQueue);
  }
  for (auto& w : batch) {
    try {
      if (w) w();
    } catch (const std::exception& e) {
      Log::Exception(std::string("main-thread work threw: ") + e.what());
    }
  }
}

size_t MainThread::Pending() {
  std::lock_guard lock(gMutex);
  return gQueue.size();
}

void MainThread::Clear() {
  std::lock_guard lock(gMutex);
  gQueue.clear();
}

}  // namespace engine
