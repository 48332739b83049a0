// Orvo::Localization: a small JSON text table (text id -> text) for labels placed in view
// templates; Orvo::LocalizedText shows the text of its id on its label when it starts.
//
// The table in use is the resource path held by Language ("Localization/Chinese.json" from
// construction on). An id missing from the table is a fault of the template: it is logged
// and the label keeps the text it had.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Text.h"
#include "framework/Singleton.h"

namespace Orvo {

class Localization : public Singleton<Localization> {
 public:
  static inline const std::string CHINESE = "Localization/Chinese.json";
  static inline const std::string ENGLISH = "Localization/English.json";

  const std::string& Language() const { return _language; }
  // Stores the path and loads its table (an unreadable table leaves it empty, logged).
  void Language(const std::string& path);
  std::optional<std::string> GetText(std::string_view id) const;

 private:
  friend class Singleton<Localization>;
  Localization();
  std::string _language;
  std::map<std::string, std::string, std::less<>> _languageNode;
};

class LocalizedText : public engine::Component {
 public:
  const std::string& TextID() const { return _textID; }
  void SetTextID(std::string id) { _textID = std::move(id); }

  static void Describe(engine::TypeBuilder<LocalizedText>& t) { t.Field("_textID", &LocalizedText::_textID); }

 protected:
  void Start() override;

 private:
  std::string _textID;
  engine::Ref<engine::ui::Text> _label;
};

}  // namespace Orvo
