// A test member that fails the test when a template or scene load meets a component type
// that was never registered (the engine logs "unknown component type"): a test that loads a
// scene registers what the scene needs.
#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

class UnknownComponentTypes {
 public:
  UnknownComponentTypes() {
    id_ = engine::Log::AddListener([this](engine::LogLevel, std::string_view text) {
      if (text.find("unknown component type") == std::string_view::npos) return;
      std::lock_guard lock(mutex_);
      lines_.emplace_back(text);
    });
  }
  ~UnknownComponentTypes() {
    engine::Log::RemoveListener(id_);
    std::lock_guard lock(mutex_);
    for (const std::string& line : lines_) ADD_FAILURE() << line;
  }
  UnknownComponentTypes(const UnknownComponentTypes&) = delete;
  UnknownComponentTypes& operator=(const UnknownComponentTypes&) = delete;

 private:
  int id_ = 0;
  std::mutex mutex_;
  std::vector<std::string> lines_;
};
