// The fill puzzle's guide to crossing and portal cells speaks the player's language.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/module_fixture.h"

namespace {

class FillGuideLanguage : public e2e::ModuleE2E {
 protected:
  FillGuideLanguage() : e2e::ModuleE2E("fill-guide") {}
};

// The first level of the first world with crossings opens the guide on its crossing page.
TEST_F(FillGuideLanguage, TheCrossingPageIsInThePlayersLanguage) {
  struct Case {
    const char* lang;
    const char* title;
    const char* ok;
  };
  const std::vector<Case> cases = {{"en", "Crossing cells", "Got it"},
                                   {"de", "Kreuzungsfelder", "Verstanden"},
                                   {"ru", "Клетки-перекрёстки", "Понятно"},
                                   {"zh-CN", "交叉格", "知道了"}};
  const std::string page = "CanvasRoot/FillUserGuideView/panel/";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    std::filesystem::remove_all(dir / "data");
    const e2e::AppRun r = RunScript(e2e::WaitShown(page + "pageView/content/pageCross") +
                                    "expect-text " + page + "pageView/content/pageCross/title " + c.title + "\n"
                                    "expect-text " + page + "btnClose/label " + c.ok + "\n",
                                    std::string("--lang ") + c.lang + " --scene FillGame --section 8 --level 0");
    EXPECT_EQ(r.exitCode, 0) << r.output;
  }
}

}  // namespace
