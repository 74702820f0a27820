/*
 * Runs a LoopbackServer on a scratch folder and fetches from it with the engine's own HTTP client.
 * The tests cover which paths it serves, what it records about requests, and stopping and starting
 * it again. The client moves on only when polled from the test, while the server answers on a
 * thread of its own, so its counters may settle slightly after a reply has arrived.
 */
#include "app/loopback_server.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/http.hpp"
#include "engine/log.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

namespace http = engine::http;
using glowtide::app::LoopbackServer;
using glowtide::testing::ScratchDir;

// Polls in steps of 1/60 s, at most 3000 of them (50 s of client time), so a request that never
// ends fails the test instead of hanging it.
http::RequestPtr Fetch(const std::string& url) {
  auto r = http::Get(url);
  for (int i = 0; i < 3000 && !r->IsDone(); ++i) http::Poll(1.0 / 60);
  EXPECT_TRUE(r->IsDone());
  return r;
}

class LoopbackServerTest : public ::testing::Test {
 protected:
  // secret.txt lies one level above the served www folder, and the link www/escape leads back up
  // to it, so it can be reached both by climbing and through the link.
  void SetUp() override {
    dir_.Write("secret.txt", "outside");
    dir_.Write("www/inside.txt", "inside");
    dir_.Write("www/sub/deeper.txt", "deeper");
    std::filesystem::create_directory_symlink(dir_.path(), dir_.path() / "www" / "escape");
    sink_ = std::make_shared<engine::CaptureSink>();
    previous_ = engine::log::SetSink(sink_);
    ASSERT_GT(server_.Start(), 0);
  }
  // The client is shut down before the server it talks to.
  void TearDown() override {
    http::Shutdown();
    server_.Stop();
    engine::log::SetSink(previous_);
  }

  // Declared before server_, whose folder is built from its path.
  ScratchDir dir_;
  LoopbackServer server_{dir_.path() / "www"};
  std::shared_ptr<engine::CaptureSink> sink_;
  std::shared_ptr<engine::LogSink> previous_;
};

TEST_F(LoopbackServerTest, ServesOnlyInsideItsFolder) {
  struct Case {
    const char* path;
    long code;
    const char* body;
  };
  // %2e is an encoded dot: /sub/%2E%2E/%2e%2e/secret.txt climbs from sub to www and then out of
  // it. That file exists, so 403 shows a refusal and not a failed lookup. A null body is not
  // compared.
  for (const Case c : {Case{"/inside.txt", 200, "inside"}, Case{"/sub/./deeper.txt", 200, "deeper"},
                       Case{"/%2e%2e/secret.txt", 403, nullptr}, Case{"/sub/%2E%2E/%2e%2e/secret.txt", 403, nullptr},
                       Case{"/escape/secret.txt", 403, nullptr}, Case{"/sub", 404, nullptr},
                       Case{"/nothing.txt", 404, nullptr}}) {
    SCOPED_TRACE(c.path);
    auto r = Fetch(server_.BaseUrl() + c.path);
    EXPECT_EQ(r->ResponseCode(), c.code);
    if (c.body) {
      EXPECT_EQ(r->BodyText(), c.body);
    }
    EXPECT_EQ(r->BodyText().find("outside"), std::string_view::npos);
  }
  EXPECT_TRUE(sink_->Contains(engine::LogLevel::Warning, "refused path"));
}

TEST_F(LoopbackServerTest, LogsRequestsInOrderAndCountsConcurrency) {
  for (const char* p : {"/inside.txt", "/nothing.txt", "/sub/deeper.txt"}) Fetch(server_.BaseUrl() + p);
  EXPECT_EQ(server_.RequestLog(), (std::vector<std::string>{"/inside.txt", "/nothing.txt", "/sub/deeper.txt"}));
  // Fetch waits for each answer before the next request starts, so there is no overlap.
  EXPECT_EQ(server_.MaxConcurrent(), 1);
  // The server's thread may still be closing the last exchange after the client has its answer.
  for (int i = 0; i < 200 && server_.InFlight() != 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  server_.ResetStats();
  EXPECT_TRUE(server_.RequestLog().empty());
  EXPECT_EQ(server_.InFlight(), 0);
  EXPECT_EQ(server_.MaxConcurrent(), 0);
}

TEST_F(LoopbackServerTest, StopsAndStartsAgainOnAFreshPort) {
  EXPECT_TRUE(server_.IsRunning());
  server_.Stop();
  EXPECT_FALSE(server_.IsRunning());
  ASSERT_GT(server_.Start(), 0);
  // BaseUrl is asked for again, since the restart may have changed the port.
  EXPECT_EQ(Fetch(server_.BaseUrl() + "/inside.txt")->BodyText(), "inside");
}

}  // namespace
