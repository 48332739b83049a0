// Registration of the sudoku module: its component types (play and authoring scenes).
#include "engine/scene/Registry.h"
#include "engine/ui/Ui.h"
#include "framework/LogUtil.h"
#include "framework/ui/ViewComponents.h"
#include "puzzles/colour_sliding_sudoku/sudoku/SudokuController.h"
#include "puzzles/colour_sliding_sudoku/sudoku/SudokuGen.h"
#include "puzzles/colour_sliding_sudoku/sudoku/rules/SudokuGenCore.h"
#include "shell/guide/GuideHand.h"
#include "shell/settings/SettingsRegistration.h"
#include "shell/widgets/ShellWidgets.h"

// Registers the shared interface, framework and shell components along with the module's own
// three, so one call covers both the play and the authoring scene.
void RegisterSudokuModule() {
  engine::ui::RegisterComponents();
  RegisterFrameworkViewComponents();
  RegisterShellWidgetComponents();
  RegisterGuideHandComponents();
  RegisterShellSettingsComponents();
  engine::ComponentRegistry::Register<SudokuController>("SudokuController");
  engine::ComponentRegistry::Register<SudokuTipView>("SudokuTipView");
  engine::ComponentRegistry::Register<SudokuGen>("SudokuGen");
  // The hook is static and therefore serves every digger. Setting it here lets the rules code
  // report failed attempts without depending on the logging framework.
  sudoku::SudokuGenEmpty::logError = [](const std::string& text) { LogUtil::LogError(text); };
}
