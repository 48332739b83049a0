// Linked into every test binary: tests run without a display or a sound card, and with the
// project's leak suppressions, also when a binary is started bare instead of through CTest.
#include <cstdlib>

namespace {

struct TestEnvironment {
  TestEnvironment() {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The app binary that end-to-end tests start reads its suppressions from the environment.
    ::setenv("LSAN_OPTIONS", "suppressions=" KIVORA_SOURCE_DIR "/scripts/lsan.supp", 0);
  }
};
const TestEnvironment environment;

}  // namespace
