#pragma once
// Kills the glowtide program at each of a session's kill points in turn (its settings commits, or its
// app data file's writes), each run on a data directory of its own, and reads what the kills left.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/prefs.hpp"
#include "engine/runtime.hpp"
#include "tests/app/child_process.hpp"
#include "tests/app/shipped_session.hpp"

namespace app_test {

// A shipped session with its camera pictures named from the source folder and `edits` made
// (each text found is replaced), written into `scratch`.
inline std::filesystem::path WriteShippedSession(const std::string& name, const std::vector<std::string>& pictures,
                                                 const std::vector<std::pair<std::string, std::string>>& edits,
                                                 const std::filesystem::path& scratch) {
  const std::filesystem::path source = GLOWTIDE_SOURCE_DIR;
  std::string session = ReadWhole(source / "examples" / name);
  std::vector<std::pair<std::string, std::string>> all = edits;
  for (const std::string& picture : pictures) all.emplace_back(picture, (source / picture).string());
  for (const auto& [from, to] : all) {
    for (auto at = session.find(from); at != std::string::npos; at = session.find(from, at + to.size())) {
      session.replace(at, from.size(), to);
    }
  }
  const std::filesystem::path script = scratch / name;
  std::ofstream(script) << session;
  return script;
}

// The kill points a sweep goes through: the settings store's commits, or the app data file's writes
// (two points each: its temporary file on the disk, then the file replaced).
inline constexpr const char* kSettingsCommits = "GLOWTIDE_KILL_AFTER_SAVES";
inline constexpr const char* kDataFileWrites = "GLOWTIDE_KILL_IN_DATA_WRITES";

// The program on `script` and `dataDir`, killing itself at its `killAfter`th kill point of `points`
// (0: never). Started, not waited for.
inline std::unique_ptr<ChildProcess> StartKillingAfter(const std::filesystem::path& script,
                                                       const std::filesystem::path& dataDir, int killAfter,
                                                       const char* points = kSettingsCommits) {
  const std::filesystem::path source = GLOWTIDE_SOURCE_DIR;
  return std::make_unique<ChildProcess>(std::vector<std::string>{
      "/usr/bin/env", std::string(points) + "=" + std::to_string(killAfter), GLOWTIDE_BINARY, "--script",
      script.string(), "--demo-content", (source / "data" / "demo").string(), "--data-dir", dataDir.string()});
}

// Exit status: 0 for a run to its end, -1 for one that was killed.
inline int FinishRun(ChildProcess& app) {
  app.CloseStdin();
  app.ReadAll();
  return app.Wait();
}

// Runs `script` killed at kill point 1, 2, ... of `points` (a few runs side by side), the nth on
// `dataDir(n)`, which `prepare(n)` sets up first, until a run gets to its end: every such point the
// session passes has then been a kill point. Returns how many there were.
inline int SweepKills(const std::filesystem::path& script, const std::function<std::filesystem::path(int)>& dataDir,
                      const std::function<void(int)>& prepare = {}, const char* points = kSettingsCommits) {
  constexpr int kRunsPerRound = 6;
  int killed = 0;
  for (int first = 1; killed == first - 1; first += kRunsPerRound) {
    std::vector<std::unique_ptr<ChildProcess>> runs;
    for (int n = first; n < first + kRunsPerRound; ++n) {
      if (prepare) prepare(n);
      runs.push_back(StartKillingAfter(script, dataDir(n), n, points));
    }
    for (int i = 0; i < kRunsPerRound; ++i) {
      if (FinishRun(*runs[static_cast<std::size_t>(i)]) != -1) break;  // the session ended before this commit
      killed = first + i;
    }
    if (killed >= 400) {
      ADD_FAILURE() << "the session never ends";
      break;
    }
  }
  return killed;
}

// The stored ints of `keys` in the settings store of `dataDir`, read as the next run would.
inline std::vector<int> StoredInts(const std::filesystem::path& dataDir, const std::vector<std::string_view>& keys) {
  engine::Runtime::Reset();
  engine::prefs::Open((dataDir / "settings.db").string());
  std::vector<int> values;
  for (std::string_view key : keys) values.push_back(engine::prefs::GetInt(key));
  engine::prefs::Close();
  return values;
}

}  // namespace app_test
