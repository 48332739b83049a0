/*
 * Walks a list of offers in order and shows the first one that wants it; two offers that push a
 * dialog and store a flag follow. The list holds bare pointers that it never deletes, so offers
 * must outlive their place in it.
 */
#include "shell/dialogs/DialogLogic.h"

#include <memory>

#include "data/prefs/OPrefs.h"
#include "data/save/GameData.h"
#include "framework/scene/OrvoSceneManager.h"
#include "framework/ui/ContextManager.h"
#include "shell/dialogs/CommonContexts.h"

void DialogLogic::Initialize(std::vector<IDiaplayDialog*> dialogs) {
  mDialogs = std::move(dialogs);
  initialized_ = true;
}

void DialogLogic::Add(IDiaplayDialog* priorityDialog) {
  // A null offer is dropped without marking the queue as initialized.
  if (!priorityDialog) return;
  mDialogs.push_back(priorityDialog);
  initialized_ = true;
}

void DialogLogic::DisplayDialog() {
  if (!initialized_ || mDialogs.empty()) return;
  // A copy: a Show() may open a dialog that asks the queue again.
  const auto dialogs = mDialogs;
  for (IDiaplayDialog* dialog : dialogs) {
    if (dialog && dialog->NeedShow()) {
      dialog->Show();
      return;
    }
  }
}

bool DialogLogic::IsNeedShow() {
  if (!initialized_ || mDialogs.empty()) return false;
  const auto dialogs = mDialogs;
  for (IDiaplayDialog* dialog : dialogs)
    if (dialog && dialog->NeedShow()) return true;
  return false;
}

void DialogLogic::OnDestroy() {
  mDialogs.clear();
  initialized_ = false;
}

bool NewFeaturesLogic::Show() {
  Orvo::ContextManager::Instance()->Push(std::make_shared<NewFeaturesContext>());
  OPrefs::SetValue(GetKey(), true);
  GameData::SetDelayDialogDisplay(true);
  return true;
}

bool FacebookFollowLogic::NeedShow() {
  // Strictly more than 90: with 90 completed levels the answer is no, with 91 it can be yes.
  return GameData::GelAllCompletedLevels() > 90 && !OPrefs::GetValue<bool>(KEY_FACEBOOK_FOLLOW_SHOWN) &&
         OrvoSceneManager::IsGame();
}

bool FacebookFollowLogic::Show() {
  // Stored before the push, so a queue check made during it no longer selects this offer.
  OPrefs::SetValue(KEY_FACEBOOK_FOLLOW_SHOWN, true);
  Orvo::ContextManager::Instance()->Push(std::make_shared<FaceboolFollowContext>());
  return true;
}
