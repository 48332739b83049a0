/*
 * Holds the list of levels drawn for one day, restores or redraws it, and pays for finished modes.
 * Init takes the list from LoadData or, when the stamp or the list does not fit today, from
 * CreateDailyList, then reconciles it with the paid mark and the star total. A finished level goes
 * through LevelComplete to FinishMatch, which commits the payment before the record file and then
 * dispatches an event that leads back to CheckMatchStatus. The stamp lastCreateTime is shared
 * state: it dates both the record and the paid mark, so it must be settled before IsPaid is asked.
 */
#include "rewards/daily/DailyManager.h"

#include <cstdio>
#include <filesystem>
#include <random>
#include <set>

#include "data/config/VantorConfig.h"
#include "data/flow/LevelManager.h"
#include "data/prefs/OPrefs.h"
#include "data/records/FileUtils.h"
#include "data/save/GameData.h"
#include "engine/core/Time.h"
#include "engine/platform/Prefs.h"
#include "framework/LogUtil.h"
#include "framework/text/LangProxy.h"
#include "framework/ui/ContextManager.h"
#include "framework/util/GameUtil.h"
#include "shell/game/GameContext.h"

namespace {

// Forms the listener key together with the object's address; adding and removing must use the same
// value.
constexpr int kCompletedTag = 1;

int DefaultDraw(int minLevel, int maxLevel) {
  // Seeded once, on the first draw; later draws continue the same sequence.
  static std::mt19937 random{std::random_device{}()};
  // The distribution requires its lower bound not to exceed the upper one. A range given as 50 to
  // 10 is drawn as 10 to 50, both ends included.
  if (maxLevel < minLevel) std::swap(minLevel, maxLevel);
  return std::uniform_int_distribution<int>(minLevel, maxLevel)(random);
}

}  // namespace

// ---- DailyInfo ----

void DailyInfo::CheckUnlock() {
  // The state is recomputed, not latched: an unlocked entry locks again if the star total is below
  // its requirement. Without a config the restored state stands.
  if (config) isUnlock = GameData::GetPlayerData()->GetAllStar() >= config->unlockstar();
}

bool DailyInfo::SetInfo() {
  const GameConfigLevel* level = vantor::VantorConfig::GetLevelConfig(uId);
  const GameConfigWorld* world = vantor::VantorConfig::GetWorldConfigByLevelId(uId);
  if (!level || !world) return false;
  const auto& levels = vantor::VantorConfig::GetLevels(*world);
  // The match is by address, so GetLevelConfig and GetLevels must hand out the same configuration
  // objects. levelId becomes the zero-based position: the third level of a world gives 2. On
  // failure levelId and section keep their former values.
  for (size_t i = 0; i < levels.size(); ++i)
    if (levels[i] == level) {
      levelId = static_cast<int>(i);
      section = world->uid();
      return true;
    }
  return false;
}

// ---- DailyManager ----

std::string DailyManager::ModeName(int mode) {
  // A number outside the enum comes back as digits, so log lines and text keys still have
  // something to show.
  if (!GameConfigDailyMatch::MODE_IsValid(mode)) return std::to_string(mode);
  return GameConfigDailyMatch::MODE_Name(static_cast<GameConfigDailyMatch::MODE>(mode));
}

void DailyManager::Init() {
  LoadData();
  // Any difference in the stamp forces a redraw, whether the stored day is earlier or later. The
  // empty test covers a rejected or absent record, which leaves lastCreateTime untouched.
  if (GameUtil::Time::GetZeroMillisecondsByUtcNow() != lastCreateTime || entries.empty()) CreateDailyList();
  // Has to follow the possible redraw, because the paid mark is compared with the final
  // lastCreateTime.
  ApplyPaidMark();
  CheckMatchStatus();
  // Keeps a repeated Init from registering a second listener.
  if (!listening_) {
    OUIEventManager::Instance()->AddUIEventListener(
        enUIEventID::UI_Game_Completed,
        OUIEventManager::OnUIEventHandler::Keyed(this, kCompletedTag, [this](OUIEvent& e) { OnGameCompleted(e); }));
    listening_ = true;
  }
  ArmMidnight();
  inited_ = true;
}

void DailyManager::OnDestroy() {
  midnight_.Cancel();
  // The empty lambda is only a placeholder: removal relies on the same key as in Init. The
  // HasInstance test avoids reaching for the event manager once it is gone during shutdown.
  if (listening_ && OUIEventManager::HasInstance())
    OUIEventManager::Instance()->RemoveUIEventListener(
        enUIEventID::UI_Game_Completed, OUIEventManager::OnUIEventHandler::Keyed(this, kCompletedTag, [](OUIEvent&) {}));
  listening_ = false;
}

void DailyManager::OnGameCompleted(OUIEvent&) { CheckMatchStatus(); }

void DailyManager::KeepRecordAside(const std::string& why) {
  LogUtil::LogError("DailyManager: the daily record is not used (" + why + "); the day's list is drawn again");
  std::error_code ec;
  const std::string path = FileUtils::FilePath(kFileName);
  // A copy, not a move, so the record stays in place until the next SaveData. An earlier .bad file
  // is overwritten, and the error_code overload reports failure without throwing, so the redraw
  // goes on either way.
  std::filesystem::copy_file(path, path + ".bad", std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) LogUtil::LogError("DailyManager: could not keep the record aside: " + ec.message());
}

void DailyManager::LoadData() {
  // Cleared first, so that each early return below leaves an empty list, which is what makes Init
  // draw a new one.
  entries.clear();
  std::shared_ptr<vantor::UserDailyManager> record;
  try {
    record = FileUtils::LoadProtoFile<vantor::UserDailyManager>(kFileName);
  } catch (const std::exception& e) {
    // FileUtils has kept the damaged file aside already.
    LogUtil::LogError(std::string("DailyManager: the daily record does not read: ") + e.what());
    return;
  }
  if (!record) return;
  // Taken over before the entries are checked, so a rejected list does not bring the unlock hint
  // back.
  isShowUnlockHint = record->isShowUnlockHint;
  const GameConfigAll* config = vantor::VantorConfig::getConfig();
  const int modes = config ? config->dailymatchs_size() : 0;
  // Five entries for four modes are rejected here. Without a configuration the limit is 0, so a
  // record with entries is rejected too.
  if (static_cast<int>(record->levelInfos.size()) > modes) {
    KeepRecordAside(std::to_string(record->levelInfos.size()) + " entries for " + std::to_string(modes) + " modes");
    return;
  }
  // Built apart from entries, so a bad entry halfway through cannot leave a partial list behind.
  std::vector<DailyInfo> restored;
  int mode = GameConfigDailyMatch::EASY;
  for (const vantor::UserDailyInfo& saved : record->levelInfos) {
    DailyInfo info;
    info.mode = mode;
    info.config = vantor::VantorConfig::GetDailyMatch(static_cast<GameConfigDailyMatch::MODE>(mode));
    info.uId = saved.levelId;
    info.isComplete = saved.isComplete;
    info.isUnlock = saved.isUnlock;
    if (!info.config || !info.SetInfo()) {
      KeepRecordAside("level " + std::to_string(saved.levelId) + " of mode " + ModeName(mode) +
                      " is not in the game configuration");
      return;
    }
    restored.push_back(info);
    ++mode;
  }
  entries = std::move(restored);
  lastCreateTime = record->lastCreateTime;
  SaveData();
}

void DailyManager::CreateDailyList() {
  entries.clear();
  std::set<int> modes;
  if (const GameConfigAll* config = vantor::VantorConfig::getConfig()) {
    for (const GameConfigDailyMatch& match : config->dailymatchs()) {
      // insert answers false in second for a mode already seen, so the first record of a mode
      // wins.
      if (!modes.insert(match.mode()).second) {
        LogUtil::LogError("DailyManager: a second daily record for mode " + ModeName(match.mode()) + " is left out");
        continue;
      }
      DailyInfo info;
      info.mode = match.mode();
      // Points into the loaded configuration, which therefore has to outlive the entries.
      info.config = &match;
      info.uId = DrawLevel ? DrawLevel(match.minlevel(), match.maxlevel()) : DefaultDraw(match.minlevel(), match.maxlevel());
      info.CheckUnlock();
      // A mode whose level cannot be placed gets no entry for the day, and GetDailyInfo answers
      // null for it.
      if (!info.SetInfo()) {
        LogUtil::LogError("DailyManager: the drawn level " + std::to_string(info.uId) + " of mode " +
                          ModeName(match.mode()) + " is not in the game configuration");
        continue;
      }
      entries.push_back(info);
    }
  }
  lastCreateTime = GameUtil::Time::GetZeroMillisecondsByUtcNow();
  SaveData();
}

void DailyManager::ArmMidnight() {
  // Dropping the old timer first leaves at most one pending, however often this is called.
  midnight_.Cancel();
  const int64_t dayMs = 86'400'000;
  const int64_t now = engine::Clock::NowUnixMs();
  // With 86370 seconds of the day gone, 86400 - 86370 leaves 30, and the timer is set 30000 ms
  // ahead. The minimum of one second below keeps the target in the future if the result is 0 or
  // less.
  const int64_t secondsLeft = dayMs / 1000 - GameUtil::Time::GetTotalSecondNow();
  midnight_ = engine::Timers::AtUnixMs(now + std::max<int64_t>(1, secondsLeft) * 1000, [this] {
    CheckMatchStatus();
    ArmMidnight();
  }, this);
}

DailyInfo* DailyManager::GetDailyInfo(int mode) {
  // The pointer leads into the entries vector, so it must not be kept across LoadData or
  // CreateDailyList.
  for (DailyInfo& e : entries)
    if (e.mode == mode) return &e;
  return nullptr;
}

bool DailyManager::StartDailyMatch(int mode) {
  DailyInfo* info = GetDailyInfo(mode);
  if (!info) return false;
  LevelManager::gameType = GameType::FILL;
  if (ILevelManager* manager = LevelManager::getManager()) manager->playGame(info->section, info->levelId, GameInfo::MODE::Daily);
  auto* contexts = Orvo::ContextManager::Instance();
  contexts->PopAll(std::vector<Orvo::UIType*>{Orvo::UIType::SceneLoadingView});
  contexts->Push(std::make_shared<GameContext>(LangProxy::GetSingleton()->getText("LB_DAILY_MODE_" + ModeName(mode))));
  return true;
}

void DailyManager::LevelComplete(int section, int levelId) {
  for (const DailyInfo& e : entries)
    if (e.section == section && e.levelId == levelId) {
      FinishMatch(e.mode);
      return;
    }
}

int DailyManager::PaidMask() const {
  const std::string mark = OPrefs::GetValue<std::string>(kPaidKey, "");
  long long day = 0;
  int mask = 0;
  // Both numbers must parse and the day must equal lastCreateTime. A mark from another day thus
  // counts as 0, which resets the paid modes without deleting the key.
  if (std::sscanf(mark.c_str(), "%lld %d", &day, &mask) != 2 || day != lastCreateTime) return 0;
  return mask;
}

// Mask 5 has bits 0 and 2 set, so modes 0 and 2 are paid and mode 1 is not. The limit of 31 keeps
// the shift clear of the sign bit.
bool DailyManager::IsPaid(int mode) const { return mode >= 0 && mode < 31 && (PaidMask() >> mode & 1) != 0; }

void DailyManager::MarkPaid(int mode) {
  if (mode < 0 || mode >= 31) return;
  // Adds one bit to today's mask: 1 with mode 2 becomes 1 | 4 = 5. On a new day PaidMask gives 0,
  // so the old mark is replaced, not extended.
  OPrefs::SetValue<std::string>(kPaidKey, std::to_string(lastCreateTime) + " " + std::to_string(PaidMask() | 1 << mode));
}

void DailyManager::ApplyPaidMark() {
  bool changed = false;
  // Only the completion flag is repaired here; star and coins were committed together with the
  // mark and are not added again.
  for (DailyInfo& e : entries)
    if (!e.isComplete && IsPaid(e.mode)) {
      LogUtil::LogError("DailyManager: mode " + ModeName(e.mode) +
                        " was paid but its completion was not recorded; it is recorded now");
      e.isComplete = true;
      changed = true;
    }
  if (changed) SaveData();
}

void DailyManager::FinishMatch(int mode) {
  bool newStar = false;
  // Cleared before the lookup, so a mode without an entry does not leave the previous completion's
  // coins to be announced.
  lastFinishCoins_ = PaidCoins{};
  if (DailyInfo* info = GetDailyInfo(mode)) {
    // Decided before anything below changes the two sources. Either one, the entry's flag or the
    // paid mark, is enough to refuse a second star.
    newStar = !info->isComplete && !IsPaid(mode);
    PlayerData* player = GameData::GetPlayerData();
    {
      // The star, the coins and the paid mark are one commit; the record file follows.
      GameData::SaveBatch batch;
      if (newStar) player->AddStar(1);
      // The balance is read around the payment, so the result can count from one to the other,
      // such as 130 to 150.
      const int before = player->Coin();
      player->AddCoin(kCompletionCoins, enCoinChangeType::mission, false, 0);
      lastFinishCoins_ = PaidCoins{true, before, player->Coin()};
      MarkPaid(mode);
      GameData::Instance()->Save();
    }
    info->isComplete = true;
  }
  lastFinishAddedStar_ = newStar;
  SaveData();
  stUIEventParams p;
  if (ILevelManager* manager = LevelManager::getManager()) {
    const GameInfo info = manager->GetGameInfo();
    p.int_param1 = info.section;
    p.int_param2 = info.levelId;
  }
  p.bool_param1 = newStar;
  p.gameType = LevelManager::gameType;
  // Sent last, after both saves, so listeners see the finished state. OnGameCompleted is one of
  // them and may open modes with the star just added.
  OUIEventManager::Instance()->DispatchUIEvent(enUIEventID::UI_Game_Completed, p);
}

void DailyManager::CheckMatchStatus() {
  bool changed = false;
  for (DailyInfo& e : entries) {
    const bool was = e.isUnlock;
    e.CheckUnlock();
    changed |= was != e.isUnlock;
  }
  // A state that changed is written at once, so the next start does not read a stale one.
  if (changed) SaveData();
}

bool DailyManager::CanShowUnlockHint() {
  const DailyInfo* easy = GetDailyInfo(GameConfigDailyMatch::EASY);
  return !isShowUnlockHint && easy && easy->isUnlock;
}

bool DailyManager::IsMatchUnlock(int mode) {
  const DailyInfo* info = GetDailyInfo(mode);
  // A missing entry counts as open here, while DailyItem shows such a mode as locked.
  return !info || info->isUnlock;
}

void DailyManager::SaveData() {
  vantor::UserDailyManager record;
  record.isShowUnlockHint = isShowUnlockHint;
  record.lastCreateTime = lastCreateTime;
  for (const DailyInfo& e : entries) record.levelInfos.push_back(e.toUserDailyInfo());
  // A failed write does not stop play: the state stays in memory, and the next SaveData writes the
  // whole record again.
  try {
    FileUtils::SaveProtoFile(kFileName, record);
  } catch (const std::exception& e) {
    const std::string problem = std::string("DailyManager: the daily record could not be saved: ") + e.what();
    LogUtil::LogError(problem);
    engine::Prefs::ReportSaveProblem(problem);
  }
}
