// The kivora app: runs the engine in a window or headless.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

int main(int argc, char** argv) {
  int frames = 30;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--frames" && i + 1 < argc) frames = std::atoi(argv[++i]);
  }
  engine::Engine eng;
  for (int i = 0; i < frames; ++i) eng.Step(1.0 / 30);
  return 0;
}
