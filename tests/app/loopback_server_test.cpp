/*
 * Runs the loopback server on a scratch folder and fetches from it with the engine's own HTTP
 * client, over real connections. The client advances only when polled, so the tests loop on Poll
 * with a bounded number of turns, while the server answers from its own thread. The cases cover
 * which paths are served, the request statistics, routes that pause or replace an answer, the
 * offline mode, and the steps from binding to stopping.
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

// Polls until the request is done, at most 3000 times, so a server that never answers fails the
// test rather than hanging it. The request is returned even then, and callers still check its
// result.
http::RequestPtr Fetch(const std::string& url) {
  auto r = http::Get(url);
  for (int i = 0; i < 3000 && !r->IsDone(); ++i) http::Poll(1.0 / 60);
  EXPECT_TRUE(r->IsDone());
  return r;
}

class LoopbackServerTest : public ::testing::Test {
 protected:
  // The served folder is `www`, with a file beside it that must stay out of reach. The link
  // `escape` inside `www` points back to the parent, giving a way out that has no dots in its
  // path.
  void SetUp() override {
    dir_.Write("secret.txt", "outside");
    dir_.Write("www/inside.txt", "inside");
    dir_.Write("www/sub/deeper.txt", "deeper");
    std::filesystem::create_directory_symlink(dir_.path(), dir_.path() / "www" / "escape");
    sink_ = std::make_shared<engine::CaptureSink>();
    previous_ = engine::log::SetSink(sink_);
    ASSERT_GT(server_.Start(), 0);
  }
  // The client is shut down before the server it may still be connected to, and the earlier log
  // sink is put back last, so that messages from both still reach the test's own.
  void TearDown() override {
    http::Shutdown();
    server_.Stop();
    engine::log::SetSink(previous_);
  }

  // Declared before the server, whose root path is taken from it; members are built in this order
  // and destroyed in reverse.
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
  // Dots that stay inside the folder are served. Percent-encoded parent steps and the link out are
  // refused with 403, which shows that the path is decoded and links are followed before the
  // check. A folder and a missing file both give 404.
  for (const Case c : {Case{"/inside.txt", 200, "inside"}, Case{"/sub/./deeper.txt", 200, "deeper"},
                       Case{"/%2e%2e/secret.txt", 403, nullptr}, Case{"/sub/%2E%2E/%2e%2e/secret.txt", 403, nullptr},
                       Case{"/escape/secret.txt", 403, nullptr}, Case{"/sub", 404, nullptr},
                       Case{"/nothing.txt", 404, nullptr}}) {
    SCOPED_TRACE(c.path);
    auto r = Fetch(server_.BaseUrl() + c.path);
    EXPECT_EQ(r->ResponseCode(), c.code);
    // Refusals and misses have no fixed body to compare; the check below still makes sure that the
    // outside file's text is not in them.
    if (c.body) {
      EXPECT_EQ(r->BodyText(), c.body);
    }
    EXPECT_EQ(r->BodyText().find("outside"), std::string_view::npos);
  }
  EXPECT_TRUE(sink_->Contains(engine::LogLevel::Warning, "refused path"));
}

TEST_F(LoopbackServerTest, LogsRequestsInOrderAndCountsConcurrency) {
  // Each fetch ends before the next begins, so the order is fixed and the peak is one request at a
  // time. Paths that end in 404 are logged too.
  for (const char* p : {"/inside.txt", "/nothing.txt", "/sub/deeper.txt"}) Fetch(server_.BaseUrl() + p);
  EXPECT_EQ(server_.RequestLog(), (std::vector<std::string>{"/inside.txt", "/nothing.txt", "/sub/deeper.txt"}));
  EXPECT_EQ(server_.MaxConcurrent(), 1);
  // The server's thread may still be closing the last exchange after the client has its answer.
  for (int i = 0; i < 200 && server_.InFlight() != 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // Reset once nothing is in flight, since an exchange still closing could leave the count of
  // running ones above 0.
  server_.ResetStats();
  EXPECT_TRUE(server_.RequestLog().empty());
  EXPECT_EQ(server_.InFlight(), 0);
  EXPECT_EQ(server_.MaxConcurrent(), 0);
}

// A connection that stalls mid-file and comes back: the first bytes, then nothing until the release, then
// the rest, whole.
TEST_F(LoopbackServerTest, APausedAnswerSendsItsFirstBytesAndTheRestOnlyOnceReleased) {
  const std::string whole(5000, 'x');
  dir_.Write("www/big.bin", whole);
  glowtide::app::LoopbackRoute paused;
  paused.pause_after_bytes = 1200;
  server_.SetRoute("/big.bin", paused);
  auto r = http::Get(server_.BaseUrl() + "/big.bin");
  // Waits for the first 1200 of the 5000 bytes; the twenty further polls then give a server that
  // ignores the pause time to send more.
  for (int i = 0; i < 3000 && r->DownloadedBytes() < 1200; ++i) http::Poll(1.0 / 60);
  for (int i = 0; i < 20; ++i) http::Poll(1.0 / 60);
  EXPECT_EQ(r->DownloadedBytes(), 1200u);
  EXPECT_FALSE(r->IsDone());
  // Lets the remaining 3800 bytes through on the same request, which must end as one whole body.
  server_.Release("/big.bin");
  for (int i = 0; i < 3000 && !r->IsDone(); ++i) http::Poll(1.0 / 60);
  ASSERT_TRUE(r->Succeeded()) << r->Error();
  EXPECT_EQ(r->BodyText(), whole);
}

TEST_F(LoopbackServerTest, AnswersWithOtherBytesOrNothingAtAllUntilOnlineAgain) {
  glowtide::app::LoopbackRoute garbled;
  garbled.body = "<html>Sign in to the Wi-Fi</html>";
  server_.SetRoute("/inside.txt", garbled);
  EXPECT_EQ(Fetch(server_.BaseUrl() + "/inside.txt")->BodyText(), "<html>Sign in to the Wi-Fi</html>");
  server_.SetOffline(true);
  // A path with a route of its own keeps it; every other one gets no byte.
  EXPECT_EQ(Fetch(server_.BaseUrl() + "/inside.txt")->BodyText(), "<html>Sign in to the Wi-Fi</html>");
  // One of these files exists and the other does not, yet offline both fail as connection errors,
  // with no 404 for the missing one.
  for (const char* path : {"/sub/deeper.txt", "/nothing.txt"}) {
    auto r = Fetch(server_.BaseUrl() + path);
    EXPECT_EQ(r->GetResult(), http::Result::ConnectionError) << path;
    EXPECT_EQ(r->DownloadedBytes(), 0u) << path;
  }
  server_.SetOffline(false);
  EXPECT_EQ(Fetch(server_.BaseUrl() + "/sub/deeper.txt")->BodyText(), "deeper");
}

TEST_F(LoopbackServerTest, StopsAndStartsAgainOnAFreshPort) {
  EXPECT_TRUE(server_.IsRunning());
  server_.Stop();
  EXPECT_FALSE(server_.IsRunning());
  ASSERT_GT(server_.Start(), 0);
  // The address is read again after the restart, because the port may differ from the first one.
  EXPECT_EQ(Fetch(server_.BaseUrl() + "/inside.txt")->BodyText(), "inside");
}

// A server bound and not yet serving answers a request made to it once a hook before connecting (as the
// program sets) starts it; one bound and never served stops all the same.
TEST(LoopbackServerBound, ServesWhenTheHookBeforeConnectingStartsItAndStopsUnserved) {
  ScratchDir dir;
  dir.Write("www/probe.txt", "ok");
  LoopbackServer server{dir.path() / "www"};
  const int port = server.Bind();
  ASSERT_GT(port, 0);
  // A bound server already counts as running, before Serve is called.
  EXPECT_TRUE(server.IsRunning());
  int hooked = 0;
  // The hook may run more than once, so Serve is called again on a server that is already serving;
  // hence the check for at least one call below.
  http::SetBeforeConnect([&] {
    ++hooked;
    server.Serve();
  });
  const auto r = Fetch(server.BaseUrl() + "/probe.txt");
  // The hook refers to local variables of this test, so it is removed before they go out of scope.
  http::SetBeforeConnect({});
  EXPECT_GE(hooked, 1);
  EXPECT_EQ(r->ResponseCode(), 200);
  EXPECT_EQ(r->BodyText(), "ok");
  http::Shutdown();
  server.Stop();
  EXPECT_FALSE(server.IsRunning());

  LoopbackServer unserved{dir.path() / "www"};
  ASSERT_GT(unserved.Bind(), 0);
  unserved.Stop();
  EXPECT_FALSE(unserved.IsRunning());
}

}  // namespace
