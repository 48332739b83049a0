// FillConfig: the fill catalogue builder, a scene component with two on-screen buttons.
//
// Contract:
// - When it starts it reads the 59 level pools "<work>/<path>/data/data<i>.txt" (i = 0..58;
//   <work> is FillAuthoring::WorkDir with the component's workDir, `path` is
//   "GameConfig/FillConfig"); each non-empty line (split at carriage returns and line feeds)
//   goes to the end of the queue `list` and of the pool `passList`. A missing file stops the
//   start-up (logged) before any section is added. Then it adds the 22 fill sections in id
//   order (Add): names "de" "en" "es" "fr" "id" "pt" "ru" "tr" "zf" empty and "zh" the
//   section's name, needUnlock 1, UnlockCoins, Count, Version 1, Id, Url "fill_<id>",
//   difficulty empty.
// - "Sava Game" writes "<work>/<path>/game.json": the game record (`game`, set in the scene)
//   with the sections, as catalogue JSON (replacing the file). "Sava Config" (shown only while
//   the queue holds lines) appends, for each section in id order, Count lines of GetValue()
//   (empty ones skipped) to "<work>/<path>/fill_<id>.txt", each ended by a line feed.
// - The message line (object "txtMessage" under the buttons) says what the tool did and what
//   it refused: the pools read (or the first one missing), the file written and its
//   sections, and a refused save. Without sections (no level pools were read) "Sava Game"
//   writes nothing: a catalogue without sections would replace a good one with an empty one.
// - GetValue(): the next queued line while there is one; then a random pool line with an
//   index from 400 up to (pool size - 20) excluded, or from the whole pool when that range is
//   empty; "" for an empty pool.
// Main thread only.
#pragma once

#include <deque>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "data/config/ResponseGames.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

class FillConfig : public engine::Component {
 public:
  static constexpr int kPoolFiles = 59;

  Orvo::ResponseGameInfo game;
  std::vector<Orvo::ResponseSectionPtr> rsList;
  std::vector<std::string> passList;
  std::deque<std::string> list;
  std::string path = "GameConfig/FillConfig";
  int index = 0;
  std::string workDir;

  void Add(const std::string& name, int count, int unCount);
  bool SavaConfig(int sectionIndex, int count);
  bool SavaGame();
  std::string GetValue();
  // Reads the pools and adds the sections (what Start does); false when a pool file is missing.
  bool LoadPools();
  std::string Folder() const;
  // The last message shown.
  const std::string& message() const { return message_; }

  static void Describe(engine::TypeBuilder<FillConfig>& t);

 protected:
  void Start() override;
  void Update() override;

 private:
  void MakeButtons();
  engine::Ref<engine::GameObject> saveGameButton_;
  engine::Ref<engine::GameObject> saveConfigButton_;
  engine::Ref<engine::ui::Text> messageText_;
  std::string message_;
  void Say(const std::string& text);
  std::mt19937 rng_{std::random_device{}()};
};
