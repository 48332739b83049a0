// Templates and scenes: any JSON text given as a template resource is read (the nesting
// limit, the node tree, every registered component's fields) and built under an inactive
// parent, so no component code beyond field reading runs; then it is destroyed.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Template.h"
#include "engine/testing/Harness.h"
#include "game/Game.h"

namespace {
engine::testing::TestApp* app = nullptr;
engine::GameObject* holder = nullptr;
constexpr const char* kPath = "View/FuzzInput";
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::testing::TestAppOptions options;
  options.render = false;
  app = new engine::testing::TestApp(options);
  game::RegisterAll();
  engine::Log::SetStderrLevel(engine::LogLevel::Exception);
  engine::Log::SetCapture(false);
  holder = engine::GameObject::Create("holder");
  holder->SetActive(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Resources::Override(kPath, std::string_view(reinterpret_cast<const char*>(data), size));
  if (engine::GameObject* built = engine::Template::Instantiate(kPath, holder)) engine::GameObject::Destroy(built);
  engine::Resources::ClearOverride(kPath);
  engine::Resources::Unload(kPath);
  app->StepFrames(1);
  return 0;
}
