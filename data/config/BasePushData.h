// BasePushData: the push settings of one local-notification condition, a section of the
// server settings: "pushSwitch" (on when it equals "on" in any letter case), "pushTime"
// (hours, minutes and seconds separated by ':' or '：') and "multi_pushText" (language
// name to text). PushTime starts as today at midnight; the parsing step (run by the JSON
// reader, failures logged by baseStringData) sets it to today at "pushTime". The four
// conditions with a threshold add "pushCondition".
// Main thread only.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "data/common/baseStringData.h"
#include "framework/core/DateTime.h"
#include "framework/text/enLanguage.h"

class BasePushData : public baseStringData {
 public:
  std::string pushSwitch;
  std::string pushTime;
  std::map<std::string, std::string> multi_pushText;

  DateTime PushTime = DateTime::Today();

  bool IsSwitchOn() const;
  // The text under the language's name, or empty.
  std::optional<std::string> GetPushText(enLanguage language) const;
  // The text of the effective language of the language tables.
  std::optional<std::string> GetPushText() const;

  template <class V>
  void JsonFields(V& v) {
    v.Field("pushSwitch", pushSwitch);
    v.Field("pushTime", pushTime);
    v.Field("multi_pushText", multi_pushText);
  }

 protected:
  void Init() override;
};

// The conditions with a threshold: the base fields plus "pushCondition".
template <class T>
class BasePushConditionData : public BasePushData {
 public:
  T pushCondition = 0;
  template <class V>
  void JsonFields(V& v) {
    BasePushData::JsonFields(v);
    v.Field("pushCondition", pushCondition);
  }
};

class pushLevelUp : public BasePushConditionData<float> {};
class pushSectionPass : public BasePushConditionData<int> {};
class pushNoCoin : public BasePushConditionData<int> {};
class pushGiveUpGame : public BasePushConditionData<int> {};

class pushMission : public BasePushData {};
class pushNoActive : public BasePushData {};
