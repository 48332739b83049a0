// Sharing as the shell reaches it.
//
// Contract: GetShareText(type) is the localised ask-a-friend text ("str_Only10people") for
// askfriend, else the I-have-solved text ("str_Ihavesolveda"), a line break and the share
// link of that kind (none is configured, so the link is empty). ShareImage,
// ShareResourceImage and ShareLevelSettleMent hand their share to the native share bridge;
// no share bridge is connected in this configuration, so each is logged and recorded
// (lastShare) and nothing else happens. Main thread only.
#pragma once

#include <string>

enum class enShareType : int { levelpass = 0, askfriend = 1, setting = 2 };

class ShareManager {
 public:
  static std::string GetShareText(enShareType type);
  static void ShareImage(const std::string& text, enShareType type);
  static void ShareResourceImage(const std::string& shareText, enShareType type);
  static void ShareLevelSettleMent(bool levelUp);
  static inline std::string lastShare;
  static inline int shareCount = 0;
};
