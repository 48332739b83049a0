// GameProgressInfo: one game's progress card (honours view): the game's icon and name,
// completed sections " / " all sections with one cup per section, completed levels "/" all
// levels with a filled bar.
//
// Contract:
// - The creator sets gameType right after instantiating the card; the card fills itself
//   once, when it starts (init), and is not refreshed afterwards.
// - Completed sections: for every saved progress entry of the game and every section record
//   in it, the record counts when the catalogue knows the section and its last completed
//   index + 1 equals the catalogue's level count of the section.
// - Completed levels: GameData::GetAllCompletedLevelsCount; all levels:
//   GameConfig::GetLevelsCount. The bar's fill is their ratio, 0 when the catalogue lists no
//   levels for the game (never a division by zero), at most 1.
// - One cup per catalogue section from sectionCupItemPrefb under sectionsCupContent (local
//   scale 1, local z 0, the template's x and y kept); the first `done` cups are lit.
// - gameIcons holds sprite names; GetSprite(name) answers the first entry whose picture
//   name (the text after its last '/') or whole text equals name.
// Missing template references are logged and skipped. Main thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "framework/core/GameType.h"

class GameProgressInfo : public engine::Component {
 public:
  GameType gameType = GameType::FILL;
  engine::Ref<engine::ui::Image> gameIcon;
  engine::Ref<engine::ui::Image> progressImage;
  engine::Ref<engine::ui::Text> gameTitle;
  engine::Ref<engine::ui::Text> sectionDes;
  engine::Ref<engine::ui::Text> levelProgressDes;
  engine::Ref<engine::GameObject> sectionsCupContent;
  std::vector<std::string> gameIcons;
  std::string sectionCupItemPrefb;  // template resource path of one cup

  std::optional<std::string> GetSprite(const std::string& spriteName) const;

  // Number of completed sections of a game (see the contract).
  static std::vector<int> GetAllCompletedSectionIndexs(GameType gameType);

  static void Describe(engine::TypeBuilder<GameProgressInfo>& t);

 protected:
  void Start() override { init(); }

 private:
  void init();
  bool filled_ = false;
};
