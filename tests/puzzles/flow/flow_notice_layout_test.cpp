// The unfilled-cells notice as laid out in its template: every control of the panel lies
// inside it with the card margin (24) to spare, so no button touches the panel's edge.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace {

// Finds a direct child by name and returns a copy of the first match, or a null value that callers
// must test before reading its rect. The layout test looks up the panel this way, then each
// control in it, and compares their edges.
nlohmann::json Child(const nlohmann::json& node, const std::string& name) {
  for (const auto& c : node.value("children", nlohmann::json::array()))
    if (c.value("name", "") == name) return c;
  return nullptr;
}

TEST(FlowNoticeLayout, EveryControlLiesInsideThePanelWithAMargin) {
  std::ifstream in(std::string(KIVORA_SOURCE_DIR) + "/assets/View/Dialogs/FlowUnfillTipView.json");
  std::stringstream text;
  text << in.rdbuf();
  const auto doc = nlohmann::json::parse(text.str());
  // The template may wrap its top node in "root" or be that node itself.
  const auto root = doc.contains("root") ? doc["root"] : doc;
  const auto panel = Child(root, "panel");
  ASSERT_FALSE(panel.is_null());
  // Positions are taken from centre to centre, so half sizes give the edges. A control 100 wide at
  // x = 50 ends at 100 and needs a panel at least 248 wide.
  const float halfW = panel["rect"]["sizeDelta"][0].get<float>() / 2, halfH = panel["rect"]["sizeDelta"][1].get<float>() / 2;
  constexpr float kMargin = 24;
  for (const char* name : {"title", "body", "btnClose", "btnNoPrompt"}) {
    const auto c = Child(panel, name);
    ASSERT_FALSE(c.is_null()) << name;
    const auto& r = c["rect"];
    const float w = r["sizeDelta"][0].get<float>() / 2, h = r["sizeDelta"][1].get<float>() / 2;
    const float x = r.contains("anchoredPosition") ? r["anchoredPosition"][0].get<float>() : 0;
    const float y = r.contains("anchoredPosition") ? r["anchoredPosition"][1].get<float>() : 0;
    EXPECT_LE(x + w, halfW - kMargin) << name;
    EXPECT_GE(x - w, -halfW + kMargin) << name;
    EXPECT_LE(y + h, halfH - kMargin) << name;
    EXPECT_GE(y - h, -halfH + kMargin) << name << ": its bottom edge";
  }
}

}  // namespace
