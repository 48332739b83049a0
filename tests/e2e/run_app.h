// Runs the kivora binary with arguments and collects its exit code and output (both streams);
// the script lines that wait for a screen to show.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace e2e {

struct AppRun {
  int exitCode = -1;
  std::string output;
};

// Script lines that wait for the screen holding `path`: frames run until the object is active
// (its scene read and built, at most 20 s of frames), then half a second for the start-up
// screen's hand-over and the view's entry animation, after which the screen takes input.
inline std::string WaitShown(const std::string& path) { return "wait-active " + path + " 20\nwait 0.5\n"; }

// Home on a start of the app, ready for a tap.
inline const std::string kHomeShown = WaitShown("CanvasRoot/HomeView");

inline AppRun RunApp(const std::string& args) {
  const std::string cmd = std::string(KIVORA_BINARY) + " " + args + " 2>&1";
  AppRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  const int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

}  // namespace e2e
