// Closes what the auto-dialog queue opened over the home screen, so the services' tests see
// the home view on top as a returning player does.
#pragma once

#include "engine/testing/Harness.h"
#include "framework/ui/ContextManager.h"
#include "framework/ui/UIType.h"

namespace services_test {

inline void PopToHome(engine::testing::TestApp& app) {
  for (int i = 0; i < 8; ++i) {
    auto top = Orvo::ContextManager::Instance()->PeekOrNull();
    if (!top || top->ViewType == Orvo::UIType::HomeView) break;
    Orvo::ContextManager::Instance()->Pop(top->ViewType);
    app.StepSeconds(0.5);
  }
}

}  // namespace services_test
