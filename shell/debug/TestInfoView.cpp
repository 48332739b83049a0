/*
 * Shows two configuration version numbers and a logging toggle. The toggle is read from LogUtil on
 * each entry and written back through the change listener that OnAwake attaches, so the switch
 * itself lives in LogUtil and not in the view.
 */
#include "shell/debug/TestInfoView.h"

#include <string>

#include "data/config/ConfigVersion.h"
#include "framework/LogUtil.h"

void TestInfoView::Describe(engine::TypeBuilder<TestInfoView>& t) {
  Orvo::AnimateView::Describe(t);
  t.Field("levelVersion", &TestInfoView::levelVersion)
      .Field("dataVersion", &TestInfoView::dataVersion)
      .Field("log", &TestInfoView::log)
      .Field("btnClose", &TestInfoView::btnClose);
}

void TestInfoView::OnAwake() {
  if (log) log->onValueChanged.AddListener([this](bool) { onToggleChanged(); });
  if (btnClose) btnClose->onClick.AddListener([this] { UIPopSelf(Orvo::UIType::TestInfoView); });
}

void TestInfoView::OnEnter(Orvo::ContextPtr context) {
  SetActive(true);
  Orvo::AnimateView::OnEnter(context);
  auto version = ConfigVersion::GetConfigVersion();
  // A missing version record reads as 0, so the labels then show "L-0" and "D-0".
  const int game = version ? version->GameConfigVersion : 0;
  const int server = version ? version->ServerConfigVersion : 0;
  if (levelVersion) levelVersion->text = "L-" + std::to_string(game);
  if (dataVersion) dataVersion->text = "D-" + std::to_string(server);
  // Set silently, since a notification would run onToggleChanged and store the value that was just
  // read.
  if (log) log->SetIsOnWithoutNotify(LogUtil::isLogOn());
}

void TestInfoView::OnExit(Orvo::ContextPtr context) { Orvo::AnimateView::OnExit(context); }

void TestInfoView::OnExitAnimateEnd(Orvo::ContextPtr) { SetActive(false); }

void TestInfoView::onToggleChanged() {
  if (log) LogUtil::isLogOn(log->isOn());
}
