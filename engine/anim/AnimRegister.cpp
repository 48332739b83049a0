/*
 * Teaches the component registry to load and save an Animator. Both load handlers end in
 * LoadController, which parses the JSON and hands the result to SetController, so default states
 * already start during loading.
 */
#include "engine/anim/AnimRegister.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Resources.h"

namespace engine {

namespace {
void LoadController(Animator& a, const Json& j, const std::string& where) {
  std::string error;
  auto c = AnimatorController::FromJson(j, &error);
  if (!c) {
    // A definition that fails to parse leaves the Animator with the controller it had.
    Log::Error("Animator controller " + where + ": " + error);
    return;
  }
  a.SetController(std::shared_ptr<const AnimatorController>(std::move(c)));
}
}  // namespace

void RegisterAnimComponents() {
  // Saving writes the controller under "controller" whichever key it was loaded from; the path is
  // not kept.
  ComponentRegistry::Register<Animator>("Animator")
      .Custom(
          "controller", [](Animator& a, const Json& j, LoadContext&) { LoadController(a, j, "(inline)"); },
          [](const Animator& a, SaveContext&) { return a.controller() ? a.controller()->ToJson() : Json(); })
      .Custom(
          "controllerPath",
          [](Animator& a, const Json& j, LoadContext&) {
            if (!j.is_string()) return;
            auto doc = Resources::RequireJson(j.get<std::string>());
            if (doc) LoadController(a, *doc, j.get<std::string>());
          },
          [](const Animator&, SaveContext&) { return Json(); });
}

}  // namespace engine
