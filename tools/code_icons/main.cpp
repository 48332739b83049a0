// code_icons: draws the icons the app makes by code into an asset root, once at build time.
//
// Usage: code_icons ASSET_ROOT
// Writes ASSET_ROOT/icons/<name>.png for every home and shell icon (e.g. icons/home/gift.png),
// ASSET_ROOT/icons/rewards/<name>.png for the reward icons, ASSET_ROOT/icons/daily/<name>.png
// for the daily challenge's and missions' icons, ASSET_ROOT/icons/VERSION (the drawings'
// version) and the invite picture ASSET_ROOT/share.png. Prints nothing on success and exits 0; exits 1 when a file cannot be written (the
// reason on stderr), 2 on wrong usage.
#include <cstdio>
#include <string>
#include <vector>

#include "rewards/daily/DailySprites.h"
#include "rewards/unlock/RewardsRegistration.h"
#include "services/share/SharePicture.h"
#include "shell/ShellSprites.h"
#include "shell/home/HomeSprites.h"
#include "tools/common/ToolCommon.h"

int main(int argc, char** argv) {
  if (argc != 2 || std::string(argv[1]).empty() || std::string(argv[1]) == "--help") {
    std::fprintf(argc == 2 && std::string(argv[1]) == "--help" ? stdout : stderr, "usage: code_icons ASSET_ROOT\n");
    return argc == 2 && std::string(argv[1]) == "--help" ? 0 : 2;
  }
  if (tool::OutputRefused("code_icons", argv[1], tool::OutputFolderProblem(argv[1], true))) return 2;
  std::vector<CodeIcon> icons = HomeIcons();
  for (CodeIcon& icon : ShellIcons()) icons.push_back(std::move(icon));
  const std::vector<CodeIconSet> sets = {
      {"", std::move(icons)}, {kRewardIconsSet, RewardIcons()}, {kDailyIconsSet, DailyIcons()}};
  return WriteCodeIcons(argv[1], sets) && WriteSharePicture(argv[1]) ? 0 : 1;
}
