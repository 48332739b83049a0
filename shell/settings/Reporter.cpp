/*
 * Shows the end of the run's log in a text field: doShow() reads the last bytes of the file and
 * Tail() cuts them to whole-line count.
 */
#include "shell/settings/Reporter.h"

#include <fstream>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/platform/Platform.h"

void Reporter::Awake() {
  if (btnClose) btnClose->onClick.AddListener([this] { gameObject()->SetActive(false); });
}

std::string Reporter::Tail(const std::string& text, int lines) {
  if (lines <= 0 || text.empty()) return {};
  size_t end = text.size();
  while (end > 0 && text[end - 1] == '\n') --end;
  size_t pos = end;
  int found = 0;
  // Walks back from the end until the requested number of newlines is passed. With "a\nb\nc\n" and
  // 2 lines, the final newline is trimmed first and the result is "b\nc".
  while (pos > 0) {
    if (text[pos - 1] == '\n' && ++found == lines) break;
    --pos;
  }
  return text.substr(pos, end - pos);
}

void Reporter::doShow() {
  if (!txtLog) return;
  std::string text;
  if (engine::Platform::initialized()) {
    std::ifstream in(engine::Platform::persistentDataPath() + "/kivora.log", std::ios::binary);
    if (in) {
      // Only the end of a long log is shown.
      in.seekg(0, std::ios::end);
      const std::streamoff size = in.tellg();
      const std::streamoff from = size > 16384 ? size - 16384 : 0;
      in.seekg(from);
      std::ostringstream s;
      s << in.rdbuf();
      text = Tail(s.str(), kLines);
    }
  }
  txtLog->text = text.empty() ? "(no log)" : text;
}
