/*
 * Turns a button click or a direct call into a scene load; the listener copies sceneName in Start,
 * so later changes to the field do not affect it.
 */
#include "shell/widgets/SceneButtons.h"

#include "engine/core/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Selectable.h"

void BtnGoToScene::Start() {
  if (auto* button = gameObject()->GetComponent<engine::ui::Button>())
    button->onClick.AddListener([name = sceneName] { engine::SceneManager::LoadScene(name); });
}

void LoadExamples::LoadExample(const std::string& level) { engine::SceneManager::LoadScene(level); }
