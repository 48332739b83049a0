// Runs the kivora binary with arguments and collects its exit code and output (both streams).
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace e2e {

struct AppRun {
  int exitCode = -1;
  std::string output;
};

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
