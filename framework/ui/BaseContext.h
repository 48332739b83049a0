// The base of every context record: which view type a screen or dialog opens, plus (in
// derived classes) the data it is opened with.
//
// Contract: contexts are shared objects (std::shared_ptr) handed to the view stack; two
// contexts of one class are distinct objects. The view stack compares contexts by their
// dynamic class and view types by identity. ViewType is never null for a context the stack
// accepts.
#pragma once

#include <memory>

#include "framework/ui/UIType.h"

namespace Orvo {

class BaseContext {
 public:
  explicit BaseContext(UIType* viewType) : ViewType(viewType) {}
  virtual ~BaseContext() = default;

  UIType* ViewType = nullptr;
};

using ContextPtr = std::shared_ptr<BaseContext>;

}  // namespace Orvo
