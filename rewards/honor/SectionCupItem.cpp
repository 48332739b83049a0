/*
 * Shows a cup lit or grey, recording the state even without an image.
 */
#include "rewards/honor/SectionCupItem.h"

#include "framework/LogUtil.h"

void SectionCupItem::setCup(bool got) {
  got_ = got;
  if (!cup) {
    LogUtil::LogError("SectionCupItem: no cup image", this);
    return;
  }
  cup->SetSpriteName(got ? cupIcon : cupGray);
}
