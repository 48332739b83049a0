/*
 * Maps view types to functions that build their contexts, so opening a view is a lookup, a build
 * and a push. Types are compared by address, so registering and opening must use the same UIType
 * object.
 */
#include "shell/ViewOpener.h"

#include <map>
#include <utility>

#include "framework/LogUtil.h"
#include "framework/ui/ContextManager.h"

namespace ViewOpener {
namespace {
std::map<const Orvo::UIType*, Maker>& Makers() {
  static std::map<const Orvo::UIType*, Maker> makers;
  return makers;
}
}  // namespace

void Register(const Orvo::UIType* type, Maker maker) { Makers()[type] = std::move(maker); }

Orvo::ContextPtr Make(const Orvo::UIType* type, const Args& args) {
  auto it = Makers().find(type);
  // A maker registered empty counts as missing. The type may be null here, hence the guarded name.
  if (it == Makers().end() || !it->second) {
    LogUtil::LogError("ViewOpener: no view registered for " + (type ? type->Name : std::string("(none)")));
    return nullptr;
  }
  return it->second(args);
}

bool Open(const Orvo::UIType* type, const Args& args) {
  Orvo::ContextPtr context = Make(type, args);
  if (!context) return false;
  Orvo::ContextManager::Instance()->Push(std::move(context));
  return true;
}

}  // namespace ViewOpener
