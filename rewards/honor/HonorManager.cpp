#include "rewards/honor/HonorManager.h"

#include "framework/LogUtil.h"

void HonorManager::getUserExceed(std::function<void(bool)> onFinish) {
  LogUtil::Log("跳过 获取世界排名数据出错");
  if (onFinish) onFinish(false);
}

void HonorButton::showHonorChangedAnimIfNeed() { ++showCalls_; }
