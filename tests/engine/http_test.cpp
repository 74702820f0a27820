/*
 * Runs the HTTP client against a loopback server that serves files from a scratch directory, with
 * routes that can delay, stall, hold, split or cut a response. Requests advance and complete
 * inside http::Poll, which the tests call as a frame loop would. The client's state is global, so
 * the fixture shuts it down after each test. Bodies are generated from a seed, so expected bytes
 * can be made again at the point of comparison.
 */
#include "engine/http.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/loopback_server.hpp"
#include "engine/image.hpp"
#include "engine/log.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

namespace http = engine::http;
using glowtide::app::LoopbackRoute;
using glowtide::app::LoopbackServer;
using glowtide::testing::ScratchDir;

// The same size and seed give the same bytes, and a shorter run is a prefix of a longer one with
// the same seed.
std::vector<std::uint8_t> Bytes(std::size_t n, std::uint32_t seed = 7) {
  std::vector<std::uint8_t> out(n);
  for (auto& b : out) {
    seed = seed * 1664525u + 1013904223u;
    // Takes the top byte because the low bits of such a generator, working modulo 2^32, repeat
    // after short periods.
    b = static_cast<std::uint8_t>(seed >> 24);
  }
  return out;
}

// Keeps everything it is handed.
class Collector : public http::StreamHandler {
 public:
  // The refused chunk is still counted and stored. With a limit of 2, the first call returns true
  // and the second false.
  bool OnData(const std::uint8_t* data, std::size_t size) override {
    ++chunks;
    bytes.insert(bytes.end(), data, data + size);
    return refuse_after_chunks == 0 || chunks < refuse_after_chunks;
  }
  // Kept as a list, so a test can tell no announcement from one, and one from several.
  void OnContentLength(std::uint64_t length) override { announced.push_back(length); }
  void OnComplete(http::Result result) override { completions.push_back(result); }

  int refuse_after_chunks = 0;  // 0: never refuse
  int chunks = 0;
  std::vector<std::uint8_t> bytes;
  std::vector<std::uint64_t> announced;
  // Comparing this list with a single result checks both the outcome and that completion was
  // reported exactly once.
  std::vector<http::Result> completions;
};

class HttpTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_GT(server_.Start(), 0); }
  void TearDown() override {
    // Requests are ended before their server goes away. Shutdown also forgets the plain HTTP
    // origin, so that setting cannot reach the next test.
    http::Shutdown();
    server_.Stop();
  }

  std::string Url(const std::string& path) const { return server_.BaseUrl() + path; }

  // Polls as the frame loop would, with a bound so that a fault fails the test instead of hanging it.
  static void Wait(const std::vector<http::RequestPtr>& requests) {
    auto all_done = [&] { return std::all_of(requests.begin(), requests.end(), [](auto& r) { return r->IsDone(); }); };
    // Up to 3000 polls that may each wait 1/60 s give a bound of about 50 seconds.
    for (int i = 0; i < 3000 && !all_done(); ++i) http::Poll(1.0 / 60);
    // A failed assertion here returns from Wait only; the calling test carries on with its own
    // checks.
    ASSERT_TRUE(all_done());
  }
  static void Wait(const http::RequestPtr& r) { Wait(std::vector{r}); }

  // Must be declared before server_, which is built from its path. Members are destroyed in
  // reverse, so the directory also outlives the server.
  ScratchDir dir_;
  LoopbackServer server_{dir_.path()};
};

TEST_F(HttpTest, GetKeepsTheWholeBodyAndCallsBackOnceFromPoll) {
  const auto data = Bytes(200'000);
  dir_.Write("media/a.bin", data);
  int calls = 0;
  auto r = http::Get(Url("/media/a.bin"), {}, [&](http::Request& done) {
    ++calls;
    EXPECT_TRUE(done.IsDone());
  });
  // Starting a request must not complete it or call back, even if the server answers quickly; that
  // is left to Poll.
  EXPECT_FALSE(r->IsDone());
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(http::InFlightCount(), 1u);
  Wait(r);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(r->GetResult(), http::Result::Success);
  EXPECT_EQ(r->ResponseCode(), 200);
  EXPECT_TRUE(r->Error().empty());
  EXPECT_EQ(r->Body(), data);
  EXPECT_EQ(r->DownloadedBytes(), data.size());
  EXPECT_EQ(r->ContentLength(), data.size());
  EXPECT_FLOAT_EQ(r->Progress(), 1.0f);
  EXPECT_EQ(http::InFlightCount(), 0u);
  // One more poll after completion shows that the callback is not repeated.
  http::Poll(0);
  EXPECT_EQ(calls, 1);
}

TEST_F(HttpTest, StreamedChunksConcatenateToTheExactBytes) {
  const auto data = Bytes(150'001);
  dir_.Write("s.bin", data);
  struct Case {
    std::size_t chunk_size;  // 0: plain body with a length
  };
  for (const Case c : {Case{0}, Case{1000}}) {
    SCOPED_TRACE(c.chunk_size);
    LoopbackRoute route;
    // Zero sends a body with its length, so the handler hears of the size once. With 1000 the
    // response is chunked and carries no length to announce.
    route.chunk_size = c.chunk_size;
    server_.SetRoute("/s.bin", route);
    auto handler = std::make_shared<Collector>();
    auto r = http::GetStream(Url("/s.bin"), handler);
    Wait(r);
    EXPECT_EQ(r->GetResult(), http::Result::Success);
    EXPECT_EQ(handler->bytes, data);
    EXPECT_GT(handler->chunks, 1);
    // With a handler the body is not kept in the request as well, though the byte count still
    // covers it.
    EXPECT_TRUE(r->Body().empty());
    EXPECT_EQ(r->DownloadedBytes(), data.size());
    EXPECT_EQ(handler->completions, std::vector{http::Result::Success});
    if (c.chunk_size == 0)
      EXPECT_EQ(handler->announced, std::vector<std::uint64_t>{data.size()});
    else
      EXPECT_TRUE(handler->announced.empty());
  }
}

// A poll allowed to wait keeps reading until a transfer ends, not one read per poll.
TEST_F(HttpTest, OnePollThatMayWaitHandsOverAResponseThatComesInManyReads) {
  const auto data = Bytes(3'000'000);
  dir_.Write("big.bin", data);
  auto handler = std::make_shared<Collector>();
  auto r = http::GetStream(Url("/big.bin"), handler);
  // The 60 seconds are an upper limit on the wait, and this single call has to read the entire
  // body.
  http::Poll(60.0);
  ASSERT_TRUE(r->IsDone());
  EXPECT_EQ(r->GetResult(), http::Result::Success);
  EXPECT_GT(handler->chunks, 1);
  EXPECT_EQ(handler->bytes, data);
}

TEST_F(HttpTest, HttpErrorsAreProtocolErrorsWithTheirStatus) {
  dir_.Write("there.bin", Bytes(500));
  LoopbackRoute failing;
  // The file exists, so the 503 comes from the route alone and not from a missing path.
  failing.status = 503;
  server_.SetRoute("/there.bin", failing);
  struct Case {
    const char* path;
    long code;
  };
  for (const Case c : {Case{"/missing.bin", 404}, Case{"/there.bin", 503}}) {
    SCOPED_TRACE(c.path);
    auto memory = http::Get(Url(c.path));
    auto handler = std::make_shared<Collector>();
    auto streamed = http::GetStream(Url(c.path), handler);
    Wait({memory, streamed});
    for (const auto& r : {memory, streamed}) {
      EXPECT_EQ(r->GetResult(), http::Result::ProtocolError);
      EXPECT_TRUE(r->IsHttpError());
      // An error status means that the server did answer, so it is kept apart from network
      // failures.
      EXPECT_FALSE(r->IsNetworkError());
      EXPECT_EQ(r->ResponseCode(), c.code);
      EXPECT_NE(r->Error().find(std::to_string(c.code)), std::string::npos) << r->Error();
      EXPECT_GT(r->DownloadedBytes(), 0u);
    }
    // The error page is kept in memory (a probe counts it), never streamed into a handler.
    EXPECT_FALSE(memory->Body().empty());
    // A streaming consumer would otherwise take the text of an error page for content.
    EXPECT_TRUE(handler->bytes.empty());
    EXPECT_EQ(handler->completions, std::vector{http::Result::ProtocolError});
  }
}

TEST_F(HttpTest, ConnectionDroppedMidBodyFails) {
  dir_.Write("d.bin", Bytes(50'000));
  for (std::size_t chunk : {std::size_t{0}, std::size_t{500}}) {
    SCOPED_TRACE(chunk);
    LoopbackRoute route;
    route.chunk_size = chunk;
    // Cuts the response after 1000 of 50,000 bytes. A plain body then falls short of its announced
    // length and a chunked one lacks its end marker, so each form reveals the loss differently.
    route.drop_after_bytes = 1000;
    server_.SetRoute("/d.bin", route);
    auto handler = std::make_shared<Collector>();
    auto streamed = http::GetStream(Url("/d.bin"), handler);
    auto memory = http::Get(Url("/d.bin"));
    Wait({streamed, memory});
    for (const auto& r : {streamed, memory}) {
      EXPECT_EQ(r->GetResult(), http::Result::ConnectionError) << r->Error();
      EXPECT_FALSE(r->Error().empty());
      EXPECT_LE(r->DownloadedBytes(), 1000u);
    }
    EXPECT_EQ(handler->completions, std::vector{http::Result::ConnectionError});
  }
}

TEST_F(HttpTest, IdleTimeoutFiresWhenTheServerStalls) {
  dir_.Write("stall.bin", Bytes(10'000));
  LoopbackRoute stall;
  // The stalled response delivers no body bytes, so only the idle limit can end this request
  // before Wait gives up.
  stall.stall = true;
  server_.SetRoute("/stall.bin", stall);
  auto handler = std::make_shared<Collector>();
  http::Options options;
  options.idle_timeout_seconds = 1;
  auto r = http::GetStream(Url("/stall.bin"), handler, options);
  Wait(r);
  EXPECT_EQ(r->GetResult(), http::Result::TimedOut) << r->Error();
  EXPECT_TRUE(r->IsNetworkError());
  EXPECT_EQ(r->DownloadedBytes(), 0u);
  EXPECT_EQ(handler->completions, std::vector{http::Result::TimedOut});
}

TEST_F(HttpTest, TotalTimeoutEndsASlowAnswer) {
  dir_.Write("slow.bin", Bytes(100));
  LoopbackRoute slow;
  // Much longer than the 0.3 s limit but shorter than Wait's bound: if the limit were ignored, the
  // request would end in another result and fail the check below.
  slow.delay_seconds = 30;
  server_.SetRoute("/slow.bin", slow);
  http::Options options;
  options.timeout_seconds = 0.3;
  auto r = http::Get(Url("/slow.bin"), options);
  Wait(r);
  EXPECT_EQ(r->GetResult(), http::Result::TimedOut) << r->Error();
}

TEST_F(HttpTest, BodyOverTheCapFailsAndOneAtTheCapSucceeds) {
  const auto data = Bytes(5000);
  dir_.Write("big.bin", data);
  struct Case {
    std::size_t chunk_size;  // 0: the length is announced, so it fails before the body
    std::uint64_t cap;
    http::Result expected;
  };
  // With the length announced, 5000 is over 1000 before any body arrives. In chunks of 700 the
  // second brings the total to 1400, so the cap has to be enforced while reading. A cap of exactly
  // 5000 is allowed.
  for (const Case c : {Case{0, 1000, http::Result::ConnectionError}, Case{700, 1000, http::Result::ConnectionError},
                       Case{0, 5000, http::Result::Success}, Case{700, 5000, http::Result::Success}}) {
    SCOPED_TRACE(std::to_string(c.chunk_size) + "/" + std::to_string(c.cap));
    LoopbackRoute route;
    route.chunk_size = c.chunk_size;
    server_.SetRoute("/big.bin", route);
    http::Options options;
    options.max_body_bytes = c.cap;
    auto handler = std::make_shared<Collector>();
    auto r = http::GetStream(Url("/big.bin"), handler, options);
    Wait(r);
    EXPECT_EQ(r->GetResult(), c.expected) << r->Error();
    // The handler must not receive more than the cap, even when the request fails partway through.
    EXPECT_LE(handler->bytes.size(), c.cap);
    if (c.expected == http::Result::Success)
      EXPECT_EQ(handler->bytes, data);
    else
      EXPECT_NE(r->Error().find("exceeds"), std::string::npos) << r->Error();
  }
}

// Transfers reuse finished handles: a request's limits never carry over to the next one.
TEST_F(HttpTest, ARequestAfterOneWithLimitsHasNoneOfThem) {
  const auto data = Bytes(5000);
  dir_.Write("big.bin", data);
  dir_.Write("slow.bin", Bytes(100));
  LoopbackRoute slow;
  // Longer than both 0.2 s limits, so the limited request fails, while one without them only has
  // to wait.
  slow.delay_seconds = 0.4;
  server_.SetRoute("/slow.bin", slow);
  http::Options limited;
  limited.max_body_bytes = 1000;
  limited.timeout_seconds = 0.2;
  limited.idle_timeout_seconds = 0.2;
  for (const char* path : {"/big.bin", "/slow.bin"}) {
    SCOPED_TRACE(path);
    auto first = http::Get(Url(path), limited);
    Wait(first);
    EXPECT_NE(first->GetResult(), http::Result::Success);
    // Sent right after a limited request has finished. An inherited cap of 1000 would fail the
    // 5000-byte file, and an inherited timeout the delayed one.
    auto next = http::Get(Url(path));
    Wait(next);
    EXPECT_EQ(next->GetResult(), http::Result::Success) << next->Error();
  }
  auto again = http::Get(Url("/big.bin"));
  Wait(again);
  EXPECT_EQ(again->Body(), data);
}

TEST_F(HttpTest, HandlerRefusingDataStopsTheRequestAsFailed) {
  dir_.Write("r.bin", Bytes(20'000));
  LoopbackRoute route;
  route.chunk_size = 1000;
  server_.SetRoute("/r.bin", route);
  auto handler = std::make_shared<Collector>();
  handler->refuse_after_chunks = 2;
  auto r = http::GetStream(Url("/r.bin"), handler);
  Wait(r);
  // A refusal counts as a failure, unlike Cancel, which gives Aborted.
  EXPECT_EQ(r->GetResult(), http::Result::ConnectionError);
  EXPECT_EQ(handler->chunks, 2);
  EXPECT_EQ(handler->completions, std::vector{http::Result::ConnectionError});
}

TEST_F(HttpTest, ProtocolRelativeAddressTakesTheDefaultScheme) {
  const auto data = Bytes(300);
  dir_.Write("p.bin", data);
  const std::string relative = "//127.0.0.1:" + std::to_string(server_.Port()) + "/p.bin";

  EXPECT_EQ(http::DefaultScheme(), "https");
  auto secure = http::Get(relative);
  // The scheme is filled in when the request is made, so it can be read before any poll.
  EXPECT_EQ(secure->Url(), "https:" + relative);
  Wait(secure);
  // The loopback server speaks plain HTTP, so the TLS attempt must fail.
  EXPECT_EQ(secure->GetResult(), http::Result::ConnectionError);

  // An unsupported scheme is reported through the return value.
  EXPECT_FALSE(http::SetDefaultScheme("ftp"));
  EXPECT_TRUE(http::SetDefaultScheme("http"));
  auto plain = http::Get(relative);
  EXPECT_EQ(plain->Url(), "http:" + relative);
  Wait(plain);
  EXPECT_EQ(plain->GetResult(), http::Result::Success);
  EXPECT_EQ(plain->Body(), data);
}

TEST_F(HttpTest, ThePlainHttpOriginIsReachedThroughHttpsAddresses) {
  const auto data = Bytes(100);
  dir_.Write("logo.png", data);
  const std::string origin = "127.0.0.1:" + std::to_string(server_.Port());
  // The origin is given as host and port without a scheme.
  http::SetPlainHttpOrigin(origin);
  // "https:" put before a stored address of that origin.
  auto own = http::Get("https:" + std::string("//") + origin + "/logo.png");
  // The address is rewritten when the request is made, so Url shows the one that will be fetched.
  EXPECT_EQ(own->Url(), "http://" + origin + "/logo.png");
  Wait(own);
  EXPECT_EQ(own->GetResult(), http::Result::Success);
  EXPECT_EQ(own->Body(), data);
  // Only that origin: another port, a longer host or a mere prefix keep https.
  for (const std::string& other : std::vector<std::string>{"https://127.0.0.1:1/logo.png", "https://" + origin + "0/logo.png",
                                  "https://127.0.0.10/" + origin, "http://" + origin + "/x"})
    EXPECT_EQ(http::Get(other)->Url(), other);
  // The scheme is matched whatever its case, and a query may follow the origin directly, without a
  // slash.
  EXPECT_EQ(http::Get("HTTPS://" + origin + "?q")->Url(), "http://" + origin + "?q");
  // Ends the requests started above only for their addresses, and drops the origin, so https is
  // kept again below.
  http::Shutdown();
  EXPECT_EQ(http::Get("https://" + origin + "/logo.png")->Url(), "https://" + origin + "/logo.png");
}

TEST_F(HttpTest, OnlyHttpAndHttpsAreFetched) {
  dir_.Write("a.bin", Bytes(10));
  const std::string host = "127.0.0.1:" + std::to_string(server_.Port());
  auto sink = std::make_shared<engine::CaptureSink>();
  // The old sink is held so that it can be put back after the loop; the later request then logs as
  // usual.
  auto previous = engine::log::SetSink(sink);
  for (const std::string& url : std::vector<std::string>{"file:///etc/passwd", "ftp://" + host + "/a.bin", "gopher://" + host + "/a.bin",
                                 host + "/a.bin", std::string("/a.bin"), std::string(), "http:/" + host + "/a.bin",
                                 std::string("javascript:alert(1)")}) {
    SCOPED_TRACE(url);
    auto r = http::Get(url);
    // A poll that does not wait is enough, because a refused address needs no transfer.
    http::Poll(0);
    ASSERT_TRUE(r->IsDone());
    EXPECT_EQ(r->GetResult(), http::Result::ConnectionError);
    EXPECT_NE(r->Error().find("only http and https"), std::string::npos) << r->Error();
  }
  engine::log::SetSink(previous);
  // One message for each of the eight addresses.
  EXPECT_EQ(sink->Count("only http and https"), 8);
  // Several of the addresses name this server, so an empty log shows that they were turned down
  // before any connection.
  EXPECT_TRUE(server_.RequestLog().empty());

  auto upper = http::Get("HTTP://" + host + "/a.bin");
  Wait(upper);
  EXPECT_EQ(upper->GetResult(), http::Result::Success);
}

TEST_F(HttpTest, SeveralRequestsRunAtOnce) {
  constexpr int kCount = 6;
  LoopbackRoute slow;
  // The delay holds the responses open long enough for the requests to overlap at the server.
  slow.delay_seconds = 0.5;
  std::vector<http::RequestPtr> requests;
  for (int i = 0; i < kCount; ++i) {
    const std::string path = "/f" + std::to_string(i) + ".bin";
    // The leading slash is removed to get a file name in the directory. Size and seed both depend
    // on i, so bodies swapped between requests would be noticed.
    dir_.Write(path.substr(1), Bytes(4000 + static_cast<std::size_t>(i), static_cast<std::uint32_t>(i)));
    server_.SetRoute(path, slow);
    requests.push_back(http::Get(Url(path)));
  }
  EXPECT_EQ(http::InFlightCount(), static_cast<std::size_t>(kCount));
  Wait(requests);
  for (int i = 0; i < kCount; ++i) {
    EXPECT_EQ(requests[static_cast<std::size_t>(i)]->GetResult(), http::Result::Success);
    EXPECT_EQ(requests[static_cast<std::size_t>(i)]->Body(),
              Bytes(4000 + static_cast<std::size_t>(i), static_cast<std::uint32_t>(i)));
  }
  // Asks for an overlap of two, not six, because how many arrive together depends on timing.
  EXPECT_GE(server_.MaxConcurrent(), 2);
  EXPECT_EQ(http::InFlightCount(), 0u);
}

TEST_F(HttpTest, CallbacksMayStartTheNextRequest) {
  for (int i = 0; i < 3; ++i) dir_.Write("c" + std::to_string(i), Bytes(70'000));
  std::vector<http::RequestPtr> chain;
  // A std::function, so that the lambda can call itself by name. The inner callback copies i
  // because it runs after this call has returned.
  std::function<void(int)> fetch = [&](int i) {
    chain.push_back(http::Get(Url("/c" + std::to_string(i)), {}, [&, i](http::Request&) {
      if (i < 2) fetch(i + 1);
    }));
  };
  fetch(0);
  // The list grows while polling, so Wait, which takes a fixed set of requests, does not fit here.
  for (int i = 0; i < 3000 && !(chain.size() == 3 && chain.back()->IsDone()); ++i) http::Poll(1.0 / 60);
  ASSERT_EQ(chain.size(), 3u);
  for (const auto& r : chain) EXPECT_EQ(r->GetResult(), http::Result::Success);
  EXPECT_EQ(server_.RequestLog(), (std::vector<std::string>{"/c0", "/c1", "/c2"}));
  EXPECT_EQ(server_.MaxConcurrent(), 1);
}

// A request sent after another reaches the server only once the other's
// transfer is over, whatever its result, and then without waiting to be polled for.
TEST_F(HttpTest, ARequestSentAfterAnotherGoesOutWhenTheOthersTransferIsOver) {
  dir_.Write("a.bin", Bytes(90'000, 1));
  dir_.Write("b.bin", Bytes(90'000, 2));
  dir_.Write("c.bin", Bytes(90'000, 3));
  LoopbackRoute hold;
  // The server keeps the response back until Release, which leaves time to see whether the others
  // go out early.
  hold.hold = true;
  server_.SetRoute("/a.bin", hold);
  auto a = http::Get(Url("/a.bin"));
  auto b = http::Request::MakeGet(Url("/b.bin"));
  auto c = http::Request::MakeGet(Url("/c.bin"));
  b->SendAfter(*a);
  c->SendAfter(*b);
  // A request waiting for its turn already counts as sent and in flight, though the server has not
  // heard of it.
  EXPECT_TRUE(b->IsSent());
  EXPECT_EQ(http::InFlightCount(), 3u);
  for (int i = 0; i < 3000 && server_.RequestLog().empty(); ++i) http::Poll(1.0 / 60);
  // These extra polls come after the first request has arrived and give the second a chance to go
  // out wrongly.
  for (int i = 0; i < 5; ++i) http::Poll(0);
  EXPECT_EQ(server_.RequestLog(), std::vector<std::string>{"/a.bin"});
  server_.Release("/a.bin");
  Wait({a, b, c});
  for (const auto& r : {a, b, c}) EXPECT_EQ(r->GetResult(), http::Result::Success);
  EXPECT_EQ(c->Body(), Bytes(90'000, 3));
  EXPECT_EQ(server_.RequestLog(), (std::vector<std::string>{"/a.bin", "/b.bin", "/c.bin"}));
  // The log shows the order of arrival; this shows that the transfers did not overlap either.
  EXPECT_EQ(server_.MaxConcurrent(), 1);
}

TEST_F(HttpTest, ARequestSentAfterAnotherFollowsItWhateverBecomesOfIt) {
  dir_.Write("next.bin", Bytes(5000));
  struct Case {
    const char* name;
    std::function<http::RequestPtr()> previous;  // made (and maybe sent) before the next is sent after it
    std::function<void(http::Request&)> then;    // done to it while the next waits
  };
  const std::vector<Case> cases = {
      {"failed with 404", [&] { return http::Get(Url("/missing")); }, [](http::Request&) {}},
      {"refused address", [] { return http::Get("ftp://127.0.0.1/x"); }, [](http::Request&) {}},
      {"cancelled", [&] { return http::Get(Url("/next.bin")); }, [](http::Request& r) { r.Cancel(); }},
      {"sent later", [&] { return http::Request::MakeGet(Url("/next.bin")); }, [](http::Request& r) { r.Send(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_.ResetStats();
    auto previous = c.previous();
    auto next = http::Request::MakeGet(Url("/next.bin"));
    next->SendAfter(*previous);
    // Polls once while the next is waiting, so that it also meets a previous request that has not
    // been sent yet.
    http::Poll(0);
    c.then(*previous);
    Wait({previous, next});
    EXPECT_EQ(next->GetResult(), http::Result::Success);
    EXPECT_EQ(next->Body(), Bytes(5000));
  }
  // One that is already done, or gone before it was ever sent, holds nothing back.
  auto done = http::Get(Url("/next.bin"));
  Wait(done);
  auto never = http::Request::MakeGet(Url("/next.bin"));
  auto afterDone = http::Request::MakeGet(Url("/next.bin"));
  auto afterGone = http::Request::MakeGet(Url("/next.bin"));
  afterDone->SendAfter(*done);
  afterGone->SendAfter(*never);
  // Drops the test's only pointer to a request that was never sent, so waiting for it to finish
  // would last forever.
  never.reset();
  Wait({afterDone, afterGone});
  EXPECT_TRUE(afterDone->Succeeded());
  EXPECT_TRUE(afterGone->Succeeded());
}

TEST_F(HttpTest, AWaitingRequestCanBeCancelledTurnedDownOrShutDown) {
  dir_.Write("x.bin", Bytes(1000));
  LoopbackRoute hold;
  hold.hold = true;
  server_.SetRoute("/x.bin", hold);
  auto first = http::Get(Url("/x.bin"));
  auto cancelled = http::Request::MakeGet(Url("/c.bin"));
  int cancelledCalls = 0;
  cancelled->OnCompleted([&](http::Request&) { ++cancelledCalls; });
  cancelled->SendAfter(*first);
  cancelled->Cancel();
  // Cancelling while it waits does not depend on the held request: one poll ends it and runs its
  // callback.
  http::Poll(0);
  EXPECT_TRUE(cancelled->IsDone());
  EXPECT_EQ(cancelled->GetResult(), http::Result::Aborted);
  EXPECT_EQ(cancelledCalls, 1);

  // Turned down by its check when the first is over: never sent.
  int checks = 0;
  auto unwanted = http::Request::MakeGet(Url("/u.bin"));
  // The comma counts the call and then returns false, which turns the request down.
  unwanted->SendAfter(*first, [&] { return ++checks, false; });
  for (int i = 0; i < 3000 && server_.RequestLog().empty(); ++i) http::Poll(1.0 / 60);
  // The check must not run while the first request is still held, since its answer belongs to the
  // moment of sending.
  EXPECT_EQ(checks, 0);
  server_.Release("/x.bin");
  Wait({first, unwanted});
  EXPECT_TRUE(first->Succeeded());
  EXPECT_EQ(unwanted->GetResult(), http::Result::Aborted);
  EXPECT_EQ(checks, 1);
  // Neither the cancelled nor the unwanted request reached the server.
  EXPECT_EQ(server_.RequestLog(), std::vector<std::string>{"/x.bin"});

  int calls = 0;
  auto held = http::Get(Url("/x.bin"));
  auto waiting = http::Request::MakeGet(Url("/w.bin"));
  waiting->OnCompleted([&](http::Request&) { ++calls; });
  waiting->SendAfter(*held);
  http::Shutdown();
  // Shutdown finishes a waiting request at once, without a poll, and its callback is dropped
  // rather than delayed.
  EXPECT_TRUE(waiting->IsDone());
  EXPECT_EQ(waiting->GetResult(), http::Result::Aborted);
  EXPECT_EQ(http::InFlightCount(), 0u);
  http::Poll(0);
  EXPECT_EQ(calls, 0);
}

TEST_F(HttpTest, CancelEndsTheRequestAsAbortedAtTheNextPoll) {
  dir_.Write("stall.bin", Bytes(1000));
  LoopbackRoute stall;
  stall.stall = true;
  server_.SetRoute("/stall.bin", stall);

  auto handler = std::make_shared<Collector>();
  int calls = 0;
  auto onWire = http::GetStream(Url("/stall.bin"), handler, {}, [&](http::Request&) { ++calls; });
  // Waits until the server is handling the request, so that the cancellation meets an open
  // transfer.
  for (int i = 0; i < 3000 && server_.InFlight() == 0; ++i) http::Poll(1.0 / 60);
  ASSERT_EQ(server_.InFlight(), 1);
  // No poll comes between this and its cancellation, so it must not reach the server; the log size
  // below checks that.
  auto notYetOnWire = http::Get(Url("/stall.bin"));
  onWire->Cancel();
  notYetOnWire->Cancel();
  // Cancel only marks the request; its result and callback come with the next poll.
  EXPECT_FALSE(onWire->IsDone());
  http::Poll(0);
  for (const auto& r : {onWire, notYetOnWire}) {
    ASSERT_TRUE(r->IsDone());
    EXPECT_EQ(r->GetResult(), http::Result::Aborted);
  }
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(handler->completions, std::vector{http::Result::Aborted});
  EXPECT_EQ(server_.RequestLog().size(), 1u);
}

TEST_F(HttpTest, HandlerMayCancelItsOwnRequestFromInsideAChunk) {
  dir_.Write("big.bin", Bytes(100'000));
  LoopbackRoute route;
  route.chunk_size = 1000;
  server_.SetRoute("/big.bin", route);
  struct SelfCancelling : Collector {
    bool OnData(const std::uint8_t* data, std::size_t size) override {
      Collector::OnData(data, size);
      request->Cancel();
      // Accepts the chunk, so that the ending comes from Cancel and not from a refusal, which
      // would give ConnectionError.
      return true;
    }
    // Does not own the request. It has to be set before sending, as OnData uses it without a
    // check.
    http::Request* request = nullptr;
  };
  auto handler = std::make_shared<SelfCancelling>();
  // Made first and sent later, because the handler needs the request's address before any data can
  // arrive.
  auto r = http::Request::MakeGet(Url("/big.bin"));
  r->SetHandler(handler);
  handler->request = r.get();
  r->Send();
  Wait(r);
  EXPECT_EQ(r->GetResult(), http::Result::Aborted);
  EXPECT_EQ(handler->chunks, 1);
  EXPECT_EQ(handler->completions, std::vector{http::Result::Aborted});
}

TEST_F(HttpTest, ShutdownAbortsEverythingWithoutCallbacks) {
  dir_.Write("stall.bin", Bytes(1000));
  LoopbackRoute stall;
  stall.stall = true;
  server_.SetRoute("/stall.bin", stall);
  int calls = 0;
  auto r = http::Get(Url("/stall.bin"), {}, [&](http::Request&) { ++calls; });
  // Lets the transfer begin, so that Shutdown has to end one that is under way.
  http::Poll(0);
  http::Shutdown();
  EXPECT_TRUE(r->IsDone());
  EXPECT_EQ(r->GetResult(), http::Result::Aborted);
  EXPECT_EQ(http::InFlightCount(), 0u);
  http::Poll(0);
  EXPECT_EQ(calls, 0);
}

TEST_F(HttpTest, TextureRequestsDecodeTheBody) {
  engine::image::Texture picture;
  picture.width = 5;
  picture.height = 3;
  // Four bytes per pixel, so 5 * 3 * 4 = 60. PNG is lossless, so the decoded pixels can be
  // compared exactly.
  picture.pixels = Bytes(5 * 3 * 4);
  dir_.Write("pic.png", engine::image::EncodePng(picture));
  dir_.Write("junk.png", Bytes(300));

  auto good = http::GetTexture(Url("/pic.png"));
  auto junk = http::GetTexture(Url("/junk.png"));
  auto missing = http::GetTexture(Url("/none.png"));
  Wait({good, junk, missing});
  ASSERT_NE(good->Texture(), nullptr);
  EXPECT_EQ(good->Texture()->width, 5);
  EXPECT_EQ(good->Texture()->pixels, picture.pixels);
  ASSERT_NE(junk->Texture(), nullptr);
  // The download itself worked; a body that cannot be decoded gives a placeholder picture, not a
  // failed request.
  EXPECT_EQ(junk->GetResult(), http::Result::Success);
  EXPECT_EQ(junk->Texture()->height, engine::image::kPlaceholderSize);
  EXPECT_EQ(missing->GetResult(), http::Result::ProtocolError);
  // A failed request has no texture at all, so callers can tell it from an undecodable picture.
  EXPECT_EQ(missing->Texture(), nullptr);
}

}  // namespace
