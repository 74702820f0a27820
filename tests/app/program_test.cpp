#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/program.hpp"
#include "content/app_data_file.hpp"
#include "engine/prefs.hpp"
#include "engine/runtime.hpp"
#include "engine/image.hpp"
#include "tests/app/child_process.hpp"
#include "tests/support/frame_checks.hpp"

namespace fs = std::filesystem;
using com::kelvane::glowtide::app::RunProgram;

namespace {

std::string Reply(const std::string& action) {
  return R"({"action":"log","data":["Action Received",")" + action + "\"]}\n";
}

// The demo session's configuration line, whose pack and sponsor pictures are fetched at once.
std::string DemoConfigLine() {
  std::ifstream demo(std::string(GLOWTIDE_SOURCE_DIR) + "/examples/demo.session");
  std::string config;
  for (std::string line; std::getline(demo, line);)
    if (line.rfind("{\"action\":\"config\"", 0) == 0) config = line;
  return config;
}

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Runtime::Reset();
    dir = fs::temp_directory_path() / ("program_test_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    engine::Runtime::Reset();
    engine::prefs::Close();
    fs::remove_all(dir);
  }
  int Run(const std::vector<std::string>& args, const std::string& input) {
    std::istringstream in(input);
    out.str("");
    err.str("");
    const int status = RunProgram(args, in, out, err);
    engine::Runtime::Reset();
    return status;
  }
  std::string WriteFile(const std::string& name, const std::string& text) {
    const fs::path path = dir / name;
    std::ofstream(path) << text;
    return path.string();
  }
  int StoredInt(const fs::path& dataDir, const std::string& key) {
    engine::prefs::Open((dataDir / "settings.db").string());
    const int value = engine::prefs::GetInt(key);
    engine::prefs::Close();
    return value;
  }

  fs::path dir;
  std::ostringstream out;
  std::ostringstream err;
};

}  // namespace

TEST_F(ProgramTest, RunsTheSessionFromStdinAndSavesSettingsInTheDataDir) {
  const fs::path data = dir / "data";
  // The first frame starts the bridge, which hides the menu on a device.
  const int status = Run({"--data-dir", data.string()},
                         "@frames 1\n"
                         "{\"action\":\"showdebug\",\"data\":{}}\n"
                         "@frames 1\n"
                         "@state\n"
                         "{\"action\":\"orientlandscapeleft\",\"data\":{}}\n");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out.str(), Reply("showdebug") + Reply("orientlandscapeleft"));
  EXPECT_NE(err.str().find("\n@state Init Init\n"), std::string::npos);
  EXPECT_NE(err.str().find("[I] ORVEX-STICKERS Received json data"), std::string::npos);
  EXPECT_EQ(StoredInt(data, "showDebug"), 1);
}

// A data directory whose settings store is a sound database with a table of another shape (a store of an
// older make): the run starts on empty settings, as over a damaged store, rather than stopping with 2 at
// every start. The old file is kept aside untouched, and what this run saves is there for the next.
TEST_F(ProgramTest, ASettingsStoreOfAnotherShapeIsMovedAsideAndTheRunStartsOnEmptySettings) {
  const struct {
    const char* what;
    const char* sql;
  } shapes[] = {
      {"other columns", "CREATE TABLE prefs (name TEXT PRIMARY KEY, setting); INSERT INTO prefs VALUES ('showDebug', 7);"},
      {"no type column", "CREATE TABLE prefs (key TEXT PRIMARY KEY, value); INSERT INTO prefs VALUES ('showDebug', 7);"},
  };
  for (const auto& shape : shapes) {
    SCOPED_TRACE(shape.what);
    const fs::path data = dir / "older";
    fs::remove_all(data);
    fs::create_directories(data);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((data / "settings.db").string().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, shape.sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    EXPECT_EQ(Run({"--data-dir", data.string()}, "@frames 1\n{\"action\":\"showdebug\",\"data\":{}}\n@frames 1\n"), 0);
    EXPECT_EQ(out.str(), Reply("showdebug"));
    EXPECT_NE(err.str().find("prefs: store \"" + (data / "settings.db").string() + "\" is unreadable ("), std::string::npos)
        << err.str().substr(0, 2000);
    EXPECT_EQ(err.str().find("glowtide: cannot open the settings store"), std::string::npos);
    EXPECT_EQ(StoredInt(data, "showDebug"), 1);
    // The old store, aside, still holds its row.
    ASSERT_EQ(sqlite3_open_v2((data / "settings.db.corrupt").string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    sqlite3_stmt* row = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM prefs", -1, &row, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(row), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(row, 0), 1);
    sqlite3_finalize(row);
    sqlite3_close(db);
  }
}

TEST_F(ProgramTest, ASettingsStoreThatCannotBeOpenedStopsTheRunWithTwoAndLeavesTheNextRunWhole) {
  const fs::path blocked = dir / "blocked";
  // A folder where the store's file should be: SQLite cannot open it, and it is not a damaged store.
  fs::create_directories(blocked / "settings.db");
  EXPECT_EQ(Run({"--data-dir", blocked.string()}, "{\"action\":\"showdebug\",\"data\":{}}\n"), 2);
  EXPECT_EQ(out.str(), "");
  EXPECT_NE(err.str().find("prefs: cannot open store"), std::string::npos);
  EXPECT_NE(err.str().find("glowtide: cannot open the settings store in " + blocked.string() + "\n"), std::string::npos);
  EXPECT_FALSE(fs::exists(blocked / "settings.db.corrupt"));

  const fs::path data = dir / "data";
  EXPECT_EQ(Run({"--data-dir", data.string()}, "@frames 1\n{\"action\":\"showdebug\",\"data\":{}}\n@frames 1\n"), 0);
  EXPECT_EQ(out.str(), Reply("showdebug"));
  EXPECT_EQ(StoredInt(data, "showDebug"), 1);
}

// A host message may carry a NUL, raw in its line or written \u0000 in a string: the log shows it as \0 and
// keeps its lines free of control bytes, while the answer to the host carries the words as they came.
TEST_F(ProgramTest, ANulInAHostMessageIsEscapedInTheLogButNotInTheAnswer) {
  const std::string raw = std::string("{\"action\":\"showdebug\",\"data\":{\"note\":\"a") + '\0' + "b\"}}\n";
  EXPECT_EQ(Run({"--data-dir", (dir / "data").string()},
                "@frames 1\n" + raw + "{\"action\":\"odd\\u0000one\",\"data\":{}}\n" +
                    "{\"action\":\"state\",\"data\":{\"id\":\"x\\u0000y\"}}\n@frames 2\n"),
            0);
  EXPECT_EQ(err.str().find('\0'), std::string::npos) << "a raw NUL in the log";
  EXPECT_NE(err.str().find(R"("note":"a\0b")"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("content[x\\0y]"), std::string::npos) << err.str();
  for (std::istringstream lines(err.str()); !lines.eof();) {
    std::string line;
    std::getline(lines, line);
    EXPECT_TRUE(std::none_of(line.begin(), line.end(),
                             [](char c) { return static_cast<unsigned char>(c) < 0x20 && c != '\t'; }))
        << line;
  }
  EXPECT_NE(out.str().find(R"(["Action Received","odd\u0000one"])"), std::string::npos) << out.str();
}

TEST_F(ProgramTest, ScriptStopsAtQuitAfterDeliveringWhatIsQueued) {
  const std::string script = WriteFile("s.session",
                                       "{\"action\":\"hidedebug\",\"data\":{}}\n"
                                       "@quit\n"
                                       "{\"action\":\"showdebug\",\"data\":{}}\n"
                                       "@frames 1\n");
  EXPECT_EQ(Run({"--script", script, "--data-dir=" + (dir / "d").string()}, "{\"action\":\"unlock\"}\n@frames 1\n"), 0);
  EXPECT_EQ(out.str(), Reply("hidedebug"));
}

// Lines are read in pieces: messages of every length around those pieces'
// edges, up to megabytes (past the room first set aside for a long line too),
// arrive whole, the last one without a newline too, and a long broken one is
// still refused. A large message after the reader has let its buffers go
// reads as before.
TEST_F(ProgramTest, LongHostMessagesArriveWholeWhateverTheirLength) {
  const std::string head = R"({"action":"showdebug","data":{"pad":")";
  const std::string tail = R"("}})";
  auto message = [&](std::size_t length) { return head + std::string(length - head.size() - tail.size(), 'x') + tail; };
  const std::vector<std::size_t> lengths = {65534, 65535, 65536, 65537, 131073, (std::size_t{3} << 20) + 5,
                                            (std::size_t{16} << 20) + 65536 * 3 + 7};
  std::string session;
  for (const std::size_t length : lengths) session += message(length) + "\n";
  session += R"({"action":"hidedebug","data":{"pad":")" + std::string(200000, 'y') + "\n";  // unterminated text
  session += "@frames 300\n" + message(std::size_t{2} << 20);                         // no newline at the end
  const fs::path data = dir / "data";
  EXPECT_EQ(Run({"--data-dir", data.string()}, session), 0);
  // The frames between bring the app's own messages; the replies are what the lines gave.
  std::string replies;
  std::istringstream sent(out.str());
  for (std::string line; std::getline(sent, line);)
    if (line.find("Action Received") != std::string::npos) replies += line + "\n";
  std::string expected;
  for (std::size_t i = 0; i <= lengths.size(); ++i) expected += Reply("showdebug");
  EXPECT_EQ(replies, expected);
  EXPECT_NE(err.str().find("Error while parsing the json file"), std::string::npos);
  EXPECT_EQ(StoredInt(data, "showDebug"), 1);
}

TEST_F(ProgramTest, UnusableOptionsExitWithTwo) {
  const std::string file = WriteFile("plain", "x");
  const std::vector<std::vector<std::string>> cases = {
      {"--bogus"},
      {"--script"},
      {"--script", (dir / "missing.session").string()},
      {"--readonly-dir", (dir / "missing").string()},
      {"--demo-content", (dir / "missing").string()},
      {"--data-dir", file + "/sub"},
      {"--data-dir="},
      {"--script", dir.string()},
      // A directory that exists but where no file can be created (even by root).
      {"--data-dir", "/proc"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args.front());
    EXPECT_EQ(Run(args, ""), 2);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str().rfind("glowtide: ", 0), 0u);
  }
}

TEST_F(ProgramTest, DefaultDataDirIsFreshUnderTheStateHome) {
  const char* previous = std::getenv("XDG_STATE_HOME");
  const std::string saved = previous != nullptr ? previous : "";
  ::setenv("XDG_STATE_HOME", dir.c_str(), 1);
  EXPECT_EQ(Run({}, "@frames 1\n{\"action\":\"showdebug\",\"data\":{}}\n"), 0);
  EXPECT_EQ(Run({}, ""), 0);
  if (previous != nullptr)
    ::setenv("XDG_STATE_HOME", saved.c_str(), 1);
  else
    ::unsetenv("XDG_STATE_HOME");

  std::vector<fs::path> sessions;
  for (const auto& entry : fs::directory_iterator(dir / "glowtide")) sessions.push_back(entry.path());
  ASSERT_EQ(sessions.size(), 2u);
  const int first = StoredInt(sessions[0], "showDebug"), second = StoredInt(sessions[1], "showDebug");
  EXPECT_EQ(first + second, 1);  // only the run that showed the menu has it stored
}

namespace {
class GlowtideBinary : public ProgramTest {
 protected:
  // The program's own peak resident memory in KiB (the child's from before it became the program would
  // count the test's memory), read once a "showdebug" message `message` has been handled.
  long PeakKiBHandling(const std::string& message) {
    app_test::ChildProcess child({GLOWTIDE_BINARY, "--data-dir", (dir / std::to_string(runs_++)).string()},
                                 app_test::kStderrToStdout);
    EXPECT_TRUE(child.started());
    child.Write("@frames 2\n" + message + "\n@frames 2\n@vibrations\n");
    bool handled = false;
    while (auto line = child.ReadLine()) {
      handled = handled || line->find("Action Received\",\"showdebug") != std::string::npos;
      if (line->rfind("@vibrations", 0) == 0) break;
    }
    EXPECT_TRUE(handled);
    std::ifstream status("/proc/" + std::to_string(child.pid()) + "/status");
    long peak = 0;
    for (std::string field; status >> field;)
      if (field == "VmHWM:") status >> peak;
    child.CloseStdin();
    EXPECT_EQ(child.Wait(), 0);
    return peak;
  }

 private:
  int runs_ = 0;
};
}  // namespace

TEST_F(GlowtideBinary, SessionFileGivesExactlyTheHostMessagesOnStdout) {
  const std::string script = WriteFile("e2e.session",
                                       "# end to end\n"
                                       "{\"action\":\"state\",\"data\":{\"id\":\"menu\",\"mode\":\"dos\"}}\n"
                                       "not json\n"
                                       "@frames 1\n"
                                       "@touches 4 6\n"
                                       "{\"action\":\"ontilepublish\",\"data\":{\"mode\":\"pre\",\"id\":\"tile\"}}\n"
                                       "@nonsense\n"
                                       "{\"action\":\"unlock\",\"data\":{}}\n");
  app_test::ChildProcess child({GLOWTIDE_BINARY, "--script", script, "--data-dir", (dir / "d").string()});
  ASSERT_TRUE(child.started());
  child.CloseStdin();
  EXPECT_EQ(child.ReadAll(),
            "{\"action\":\"log\",\"data\":[\"Action Received\",\"state\"]}\n"
            // A route before the start waits for it: without the camera permission the start says "ready" and
            // shows the request screen.
            "{\"action\":\"ready\",\"data\":[]}\n"
            "{\"action\":\"track\",\"data\":[\"Camera Enable Screen\",\"{\\\"contentName\\\":\\\"Camera Enable Screen\\\"}\"]}\n"
            "{\"action\":\"log\",\"data\":[\"Action Received\",\"ontilepublish\"]}\n"
            "{\"action\":\"log\",\"data\":[\"Action Received\",\"unlock\"]}\n");
  EXPECT_EQ(child.Wait(), 0);
  EXPECT_EQ(StoredInt(dir / "d", "showDebug"), 1);
}

TEST_F(GlowtideBinary, HostDrivesItThroughPipesOneExchangeAtATime) {
  app_test::ChildProcess child({GLOWTIDE_BINARY, "--data-dir", (dir / "d").string()});
  ASSERT_TRUE(child.started());
  child.Write("{\"action\":\"showdebug\",\"data\":{}}\n@frames 1\n");
  EXPECT_EQ(child.ReadLine(), "{\"action\":\"log\",\"data\":[\"Action Received\",\"showdebug\"]}");
  child.Write("{\"action\":\"orientlandscaperight\",\"data\":{}}\n@frames 1\n");
  EXPECT_EQ(child.ReadLine(), "{\"action\":\"log\",\"data\":[\"Action Received\",\"orientlandscaperight\"]}");
  child.Write("{\"action\":\"hidedebug\",\"data\":{}}\n");
  child.CloseStdin();
  EXPECT_EQ(child.ReadLine(), "{\"action\":\"log\",\"data\":[\"Action Received\",\"hidedebug\"]}");
  EXPECT_EQ(child.ReadLine(), std::nullopt);
  EXPECT_EQ(child.Wait(), 0);
}

// A host message of megabytes is resident once on its way from the host's
// pipe to the parser: a session that sends one peaks above the same session
// sending a short one by about the message's size, not twice it.
TEST_F(GlowtideBinary, AMessageOfMegabytesIsResidentOnceOnItsWayToTheParser) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer holds freed memory back and pages its own, so the peak says nothing here";
#endif
  const std::string head = R"({"action":"showdebug","data":{"pad":")";
  const std::string tail = R"("}})";
  constexpr std::size_t kLong = std::size_t{12} << 20;
  auto peakKiB = [&](std::size_t length) {
    return PeakKiBHandling(head + std::string(length - head.size() - tail.size(), 'x') + tail);
  };
  const long shortPeak = peakKiB(head.size() + tail.size() + 1);
  const long longPeak = peakKiB(kLong);
  EXPECT_GT(shortPeak, 0);
  EXPECT_LT(static_cast<double>(longPeak - shortPeak), 1.5 * static_cast<double>(kLong / 1024))
      << "peaks " << longPeak << " and " << shortPeak << " KiB";
}

// A message of megabytes of numbers peaks above a short one by what its parse
// holds: the message and a byte a token, its structural index (four bytes a
// token) and its tape (two 8-byte words a number), and not a huge page of
// zeros past the tape's end. The numbers are as many as take the tape 64 KiB
// past a 2 MiB boundary, where the last huge page would be nearly all zeros.
TEST_F(GlowtideBinary, AMessageOfManyNumbersPeaksByItsTextIndexAndTapeAlone) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer holds freed memory back and pages its own, so the peak says nothing here";
#endif
  constexpr std::size_t kNumbers = ((std::size_t{8} << 20) + (std::size_t{64} << 10)) / 16;
  std::string message = R"({"action":"showdebug","data":{"numbers":[1234567)";
  message.reserve(message.size() + 8 * kNumbers);
  for (std::size_t i = 1; i < kNumbers; ++i) message += ",1234567";
  message += "]}}";
  // Each number and the comma after it, and the few brackets, keys and colons around them.
  const std::size_t tokens = 2 * kNumbers + 16;
  const std::size_t tapeBytes = 8 * (2 * kNumbers + 16);
  const double heldKiB = static_cast<double>(message.size() + 5 * tokens + tapeBytes) / 1024;
  const long shortPeak = PeakKiBHandling(R"({"action":"showdebug","data":{}})");
  const long longPeak = PeakKiBHandling(message);
  EXPECT_GT(shortPeak, 0);
  // What the program holds besides comes to less than half a huge page.
  EXPECT_LT(static_cast<double>(longPeak - shortPeak), heldKiB + 1024)
      << "peaks " << longPeak << " and " << shortPeak << " KiB";
}

TEST_F(GlowtideBinary, ShippedDemoSessionRuns) {
  app_test::ChildProcess child({GLOWTIDE_BINARY, "--script", std::string(GLOWTIDE_SOURCE_DIR) + "/examples/demo.session",
                                "--demo-content", std::string(GLOWTIDE_SOURCE_DIR) + "/data/demo", "--data-dir",
                                (dir / "d").string()});
  ASSERT_TRUE(child.started());
  child.CloseStdin();
  std::vector<std::string> lines;
  while (auto line = child.ReadLine()) {
    EXPECT_EQ(line->rfind("{\"action\":", 0), 0u) << *line;
    lines.push_back(*line);
  }
  // The boot with the camera permission: "sleep" and "ready", in either order, before the host speaks.
  ASSERT_GE(lines.size(), 2u);
  std::vector<std::string> boot(lines.begin(), lines.begin() + 2);
  std::sort(boot.begin(), boot.end());
  EXPECT_EQ(boot, (std::vector<std::string>{R"({"action":"ready","data":[]})", R"({"action":"sleep","data":[]})"}));
  EXPECT_EQ(child.Wait(), 0);
}

// The program ends its process without taking the world down when nothing is being fetched: what the session
// made still reaches the disk whole.
TEST_F(GlowtideBinary, AQuitKeepsTheSettingsTheAppDataFileAndTheDownloadsOnDisk) {
  const std::string config = DemoConfigLine();
  ASSERT_FALSE(config.empty());
  const fs::path data = dir / "d";
  // Game time for the pack's pictures to arrive, so the quit finds no transfer under way.
  const std::string script = WriteFile("kept.session", "@permission camera granted\n@seconds 1\n" + config +
                                                           "\n@seconds 3\n@quit\n");
  app_test::ChildProcess child({GLOWTIDE_BINARY, "--script", script, "--demo-content",
                                std::string(GLOWTIDE_SOURCE_DIR) + "/data/demo", "--data-dir", data.string()});
  ASSERT_TRUE(child.started());
  child.CloseStdin();
  child.ReadAll();
  ASSERT_EQ(child.Wait(), 0);

  std::ostringstream appData;
  appData << std::ifstream(com::kelvane::glowtide::app_data_file::GetDataPath(data)).rdbuf();
  // Written whole by this run (the shipped copy is elsewhere).
  const std::string text = appData.str();
  EXPECT_NE(text.find("\"currentPackId\""), std::string::npos) << text.substr(0, 200);
  EXPECT_EQ(text.substr(text.find_last_not_of(" \n")), "}");
  engine::prefs::Open((data / "settings.db").string());
  const std::string picture = engine::prefs::GetString("downloaded_demo_pack_imageUrl");
  const bool stickerListed = engine::prefs::HasKey("sticker_demo_meadow");
  engine::prefs::Close();
  EXPECT_NE(picture.find("background.png"), std::string::npos) << picture;
  EXPECT_TRUE(stickerListed);
  int pictures = 0, parts = 0;
  for (const auto& entry : fs::directory_iterator(data)) {
    pictures += entry.path().extension() == ".png";
    parts += entry.path().extension() == ".part";
  }
  EXPECT_GT(pictures, 0);
  EXPECT_EQ(parts, 0);
}

// Folders named relative to where the program runs work as absolute ones: the demo's placed sticker shows
// in the same frame, its files read from the download cache.
TEST_F(GlowtideBinary, RelativeDataFoldersGiveTheSameFramesAsAbsoluteOnes) {
  const std::string session = std::string(GLOWTIDE_SOURCE_DIR) + "/examples/demo.session";
  const std::string demo = std::string(GLOWTIDE_SOURCE_DIR) + "/data/demo";
  const fs::path data = fs::path(GLOWTIDE_SOURCE_DIR) / "data";
  const auto run = [&](const std::vector<std::string>& folders, const fs::path& log) {
    std::vector<std::string> argv{"/usr/bin/env", "-C", dir.string(), GLOWTIDE_BINARY, "--script", session,
                                  "--demo-content", demo};
    argv.insert(argv.end(), folders.begin(), folders.end());
    app_test::ChildProcess child(argv, log.string());
    ASSERT_TRUE(child.started());
    child.CloseStdin();
    child.ReadAll();
    EXPECT_EQ(child.Wait(), 0);
  };
  run({"--data-dir", (dir / "absolute").string(), "--readonly-dir", data.string()}, dir / "absolute.log");
  run({"--data-dir", "relative", "--readonly-dir", fs::relative(data, dir).string()}, dir / "relative.log");
  const auto absolute = engine::image::DecodeFile(dir / "absolute" / "demo-sticker.png");
  const auto relative = engine::image::DecodeFile(dir / "relative" / "demo-sticker.png");
  ASSERT_GT(absolute.width, 0);
  ASSERT_EQ(relative.width, absolute.width);
  EXPECT_LT(test_support::ShareDiffering(absolute, relative), 0.001);
  std::ostringstream log;
  log << std::ifstream(dir / "relative.log").rdbuf();
  EXPECT_EQ(log.str().find("lies outside"), std::string::npos);
}

namespace {

// The shared libraries the program loaded in a run of that session, as the dynamic loader reports them.
std::string LoadedLibraries(const fs::path& dir, const std::string& session) {
  const fs::path script = dir / "session.txt", log = dir / "loader.txt";
  std::ofstream(script) << session;
  app_test::ChildProcess child({"/usr/bin/env", "LD_DEBUG=files", GLOWTIDE_BINARY, "--script", script.string(),
                                "--demo-content", std::string(GLOWTIDE_SOURCE_DIR) + "/data/demo", "--data-dir",
                                (dir / "d").string()},
                               log.string());
  if (!child.started()) return "";
  child.CloseStdin();
  child.ReadAll();
  if (child.Wait() != 0) return "";
  std::ostringstream text;
  text << std::ifstream(log).rdbuf();
  return text.str();
}

}  // namespace

TEST_F(GlowtideBinary, TheNetworkAndVideoLibrariesAreLoadedOnlyWhenASessionNeedsThem) {
  const std::string config = DemoConfigLine();
  ASSERT_FALSE(config.empty());
  struct Case {
    const char* what;
    std::string session;
    bool network;
  };
  const Case cases[] = {
      {"to the lobby", "@permission camera granted\n@seconds 1\n{\"action\":\"state\",\"data\":{\"id\":\"screen_menu\"}}\n"
                       "@seconds 1\n@quit\n",
       false},
      {"a configuration that fetches pictures", "@permission camera granted\n@seconds 1\n" + config + "\n@seconds 2\n@quit\n",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string loaded = LoadedLibraries(dir, c.session);
    ASSERT_NE(loaded.find("calling init"), std::string::npos);  // the loader did report
    EXPECT_EQ(loaded.find("libcurl.so") != std::string::npos, c.network);
    EXPECT_EQ(loaded.find("libavcodec"), std::string::npos);
    EXPECT_EQ(loaded.find("glowtide_codecs"), std::string::npos);
  }
}

namespace {
// The threads a running process has, as the system lists them.
int ThreadsOf(pid_t pid) {
  int threads = 0;
  std::error_code ec;
  for (auto it = fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec); !ec && it != fs::directory_iterator();
       it.increment(ec))
    ++threads;
  return threads;
}
}  // namespace

TEST_F(GlowtideBinary, TheDemoContentServerRunsNoThreadUntilSomethingConnects) {
  app_test::ChildProcess child({GLOWTIDE_BINARY, "--demo-content", std::string(GLOWTIDE_SOURCE_DIR) + "/data/demo",
                                "--data-dir", (dir / "d").string()},
                               "");
  ASSERT_TRUE(child.started());
  child.Write("@permission camera granted\n@seconds 1\n{\"action\":\"state\",\"data\":{\"id\":\"screen_menu\"}}\n"
              "@seconds 1\n@state\n");
  std::optional<std::string> line;
  while ((line = child.ReadLine()) && line->rfind("@state", 0) != 0) {
  }
  ASSERT_TRUE(line) << "no answer to @state";
  // The frame loop alone, which has made the session's settings commits in its waits (no writer thread):
  // the server listens on its port, its listening thread started only once something connects, and no
  // worker waits for connections nobody makes.
  EXPECT_EQ(ThreadsOf(child.pid()), 1);
  child.CloseStdin();
  child.ReadAll();
  EXPECT_EQ(child.Wait(), 0);
}
