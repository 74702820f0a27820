#pragma once
// Runs a shipped session file through the glowtide program on the shipped demo content, from a scratch
// folder: the session names its pictures from the source folder, so `picture` is put there in full.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/child_process.hpp"

namespace app_test {

struct SessionRun {
  std::vector<std::string> out;  // stdout, one line each
  std::string err;
  int status = -1;
};

inline std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The shipped demo session up to its placed sticker (before its screenshot), with the storage permission
// granted, so that a test can go on with the capture.
inline std::string DemoUpToThePlacedSticker() {
  std::ifstream in(std::filesystem::path(GLOWTIDE_SOURCE_DIR) / "examples" / "demo.session");
  std::string session;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("@screenshot")) break;
    session += line + "\n";
  }
  return session + "@permission storage granted\n";
}

// `dataDir` is the run's writable data directory; false (with a test failure) when it could not start.
inline bool RunShippedSession(const std::string& name, const std::string& picture, const std::filesystem::path& scratch,
                              const std::filesystem::path& dataDir, SessionRun& run) {
  const std::filesystem::path source = GLOWTIDE_SOURCE_DIR;
  std::string session = ReadWhole(source / "examples" / name);
  const auto at = session.find(picture);
  EXPECT_NE(at, std::string::npos) << picture;
  if (at == std::string::npos) return false;
  session.replace(at, picture.size(), (source / picture).string());
  const std::filesystem::path script = scratch / name;
  std::ofstream(script) << session;
  const std::string errFile = (scratch / "stderr.txt").string();
  {
    ChildProcess child({GLOWTIDE_BINARY, "--script", script.string(), "--demo-content",
                        (source / "data" / "demo").string(), "--data-dir", dataDir.string()},
                       errFile);
    EXPECT_TRUE(child.started());
    if (!child.started()) return false;
    child.CloseStdin();
    while (auto line = child.ReadLine()) run.out.push_back(*line);
    run.status = child.Wait();
  }
  run.err = ReadWhole(errFile);
  return true;
}

}  // namespace app_test
