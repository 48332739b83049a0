/*
 * Opens the home screen by pushing a freshly made context on the shared stack.
 */
#include "shell/select/SelectNavigation.h"

#include <memory>

#include "framework/ui/ContextManager.h"
#include "shell/home/HomeView.h"

namespace select_nav {

void PushHome() { Orvo::ContextManager::Instance()->Push(std::make_shared<HomeContext>()); }

}  // namespace select_nav
