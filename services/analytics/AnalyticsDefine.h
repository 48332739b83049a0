// The shared vocabulary of analytics event names and parameter keys.
#pragma once

namespace AnalyticsDefine {
// Event names.
inline constexpr const char* DEVICE_INFO = "Device_Info";
// The identifier and the text order their words differently. The text is what
// AnalyticsTool::EventBuild records and sends when given this constant, so changing it starts a
// new event name in the collected data.
inline constexpr const char* SWITCH_FRAME_RATE = "Frame_Rate_Switch";
inline constexpr const char* DEFAULT_FRAME_RATE = "Frame_Rate_Default";
inline constexpr const char* AD_REQUEST = "AD_Request";
inline constexpr const char* AD_RESPONSE = "AD_Response";
// Differs from AD_REQUEST in its last letters only, yet is a separate event name; swapping the two
// still compiles.
inline constexpr const char* AD_REQUIRE = "AD_Require";
inline constexpr const char* AD_SHOW = "AD_Show";
inline constexpr const char* AD_CLICK = "AD_Click";
inline constexpr const char* ITEM_PRODUCE = "Item_Produce";
inline constexpr const char* ITEM_CONSUME = "Item_Consume";
inline constexpr const char* LEVEL_START = "Level_Start";
inline constexpr const char* LEVEL_FINISH = "Level_Finish";
inline constexpr const char* LEVEL_PUNISHED = "Level_Punished";
inline constexpr const char* LEVEL_REVIVE = "Level_Revive";
inline constexpr const char* LEVEL_GIVEUP = "Level_Giveup";
inline constexpr const char* LEVEL_RESTART = "Level_Restart";
inline constexpr const char* PAGE_SHOW = "Page_Show";
inline constexpr const char* WORLDMAP_CHOSELEVEL = "WorldMap_ChoseLevel";
inline constexpr const char* NOTIFICATION_RECEIVE = "Notification_Receive";
inline constexpr const char* NOTIFICATION_CLICK = "Notification_Click";
inline constexpr const char* NOTIFICATION_SCHEDULE = "Notification_Schedule";
// Parameter keys and values.
inline constexpr const char* SOURCE = "source";
inline constexpr const char* VOL = "vol";
inline constexpr const char* STORAGE = "storage";
inline constexpr const char* LEVEL = "level";
inline constexpr const char* AD_GROUP = "adgroup";
inline constexpr const char* AD_UNIT = "adunit";
inline constexpr const char* AD_KEY = "adkey";
inline constexpr const char* AD_TYPE = "adtype";
inline constexpr const char* PLATFORM = "platform";
// Mixed case, unlike the lower-case keys around it. AnalyticsTool::Event::Get compares keys
// exactly, so an all-lower-case spelling would not find it.
inline constexpr const char* AD_LOAD_TIME = "loadTime";
inline constexpr const char* AD_NETWORK = "network";
inline constexpr const char* AD_MSG = "msg";
inline constexpr const char* MAXLV = "maxlv";
inline constexpr const char* LIFE = "life";
inline constexpr const char* COIN = "coin";
inline constexpr const char* STAR = "star";
inline constexpr const char* DIAMOND = "diamond";
inline constexpr const char* BALL = "ball";
inline constexpr const char* VITALITY = "vitality";
inline constexpr const char* EXTRA = "extra";
// Coin, star and diamond each have a second key ending in _win, so both values can travel in one
// event without overwriting each other.
inline constexpr const char* COIN_WIN = "coin_win";
inline constexpr const char* STAR_WIN = "star_win";
inline constexpr const char* DIAMOND_WIN = "diamond_win";
inline constexpr const char* TYPE = "type";
inline constexpr const char* ENEMY = "enemy";
inline constexpr const char* POSITION_X = "position_x";
inline constexpr const char* POSITION_Y = "position_y";
inline constexpr const char* FATAL = "fatal";
inline constexpr const char* FLAG = "flag";
inline constexpr const char* PAYMENT = "payment";
// Same text as SOURCE, so both name one parameter: in an AnalyticsTool::Dictionary, setting one
// after the other replaces the value instead of adding a second entry.
inline constexpr const char* RESTART_SOURCE = "source";
// The capital P is part of the key; a lookup for it in lower case finds nothing.
inline constexpr const char* PAGE = "Page";
inline const char* LEVEL_TIME = "level_time";
inline constexpr const char* PUNISHED_FALL = "fall";
// Equal to the text of ENEMY. Used as a parameter's value it cannot clash with that key, since
// Dictionary::Set compares keys alone.
inline constexpr const char* PUNISHED_ENEMY = "enemy";
inline constexpr const char* PUNISHED_TIME = "tiime";
inline constexpr const char* REVIVE_PAYMENT_COIN = "coin";
inline constexpr const char* REVIVE_PAYMENT_VIDEOADS = "videoads";
inline constexpr const char* RESTART_SOURCE_REVIVE = "revive";
inline constexpr const char* RESTART_SOURCE_PAUSE = "pause";
inline constexpr const char* COLLECT_STAR = "collect_star";
}  // namespace AnalyticsDefine
