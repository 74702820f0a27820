#pragma once
// HTTP GET requests driven on the main thread. Transfers advance only inside
// Poll(), which the frame loop calls once per frame; every callback (body
// chunks, content length, completion) runs from inside Poll on its caller's
// thread, so handlers may touch main-thread state directly.
//
// Only http and https addresses are fetched. A protocol-relative address
// ("//host/path") takes the process-wide default scheme.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/image.hpp"

namespace engine::http {

enum class Result {
  InProgress,       // not done yet
  Success,          // a complete response with a status below 400
  ConnectionError,  // no complete response: refused address, connection failure or drop, body refused or too large
  ProtocolError,    // a complete response with HTTP status >= 400 (ResponseCode() tells which)
  Aborted,          // cancelled by its owner
  TimedOut,         // the total or the idle time-out fired
};
std::string_view ToString(Result result);

struct Options {
  double timeout_seconds = 0;         // the whole request; 0: no limit
  double idle_timeout_seconds = 0;    // nothing received for this long fails it (whole seconds, rounded up); 0: no limit
  std::uint64_t max_body_bytes = 0;   // a longer body fails the request; 0: no cap
};

// Receives the body of a streaming request as it arrives. Error responses
// (status >= 400) are never handed to it.
class StreamHandler {
 public:
  virtual ~StreamHandler() = default;
  // One non-empty chunk. Returning false stops the transfer; the request then
  // fails with ConnectionError.
  virtual bool OnData(const std::uint8_t* data, std::size_t size) = 0;
  // The announced body length, once the final response's headers are in.
  virtual void OnContentLength(std::uint64_t length) { (void)length; }
  // Once, when the request is over, whatever its result (Shutdown excepted).
  virtual void OnComplete(Result result) { (void)result; }
};

namespace detail {
class Client;
struct Transfer;
}  // namespace detail

class Request : public std::enable_shared_from_this<Request> {
 public:
  using Callback = std::function<void(Request&)>;
  enum class Kind { Memory, Stream, Texture };

  // A GET whose body is kept in memory.
  static std::shared_ptr<Request> MakeGet(std::string url);
  // A GET whose body is decoded as a picture when it succeeds.
  static std::shared_ptr<Request> MakeTextureGet(std::string url);

  Request(const Request&) = delete;
  Request& operator=(const Request&) = delete;
  ~Request();

  // Setup; ignored (logged) once the request has been sent.
  void SetHandler(std::shared_ptr<StreamHandler> handler);  // makes it a streaming request
  void SetOptions(const Options& options);
  void SetTimeout(double seconds);
  void SetIdleTimeout(double seconds);
  void SetMaxBodyBytes(std::uint64_t bytes);
  // Called once, from inside Poll, when the request is done (after the
  // handler's OnComplete). Setting it after the request is done has no effect.
  void OnCompleted(Callback callback);

  // Starts the request; it goes on the wire at the next Poll. A refused
  // address fails at once, without a network attempt (done at the next Poll).
  // A request is sent at most once.
  void Send();
  // Starts the request as soon as `previous` has been sent and its transfer is
  // over, whatever its result: before `previous` is reported (its handler's
  // OnComplete and callback run after this one is on the wire), so a caller
  // that fetches files one after another keeps the connection busy while it
  // settles the last one. Only one of the two is ever on the wire. Counts as
  // sent and in flight from now on; a `previous` that is gone releases it.
  // `stillWanted`, when given, is asked (from inside Poll) as that moment
  // comes: false ends this request as Aborted without sending it.
  void SendAfter(const Request& previous, std::function<bool()> stillWanted = {});
  // Ends a request in flight as Aborted (done and called back at the next Poll).
  void Cancel();

  Kind GetKind() const { return kind_; }
  // The address fetched: a protocol-relative one completed with the default
  // scheme in force when the request was made.
  const std::string& Url() const { return url_; }
  const Options& GetOptions() const { return options_; }
  bool IsSent() const { return sent_; }
  bool IsDone() const { return done_; }
  Result GetResult() const { return result_; }
  bool Succeeded() const { return result_ == Result::Success; }
  // ConnectionError, TimedOut or Aborted.
  bool IsNetworkError() const;
  bool IsHttpError() const { return result_ == Result::ProtocolError; }
  // Status of the final response; 0 when none arrived.
  long ResponseCode() const { return response_code_; }
  // Empty on success.
  const std::string& Error() const { return error_; }
  // Body bytes received so far (error pages included).
  std::uint64_t DownloadedBytes() const { return downloaded_; }
  std::optional<std::uint64_t> ContentLength() const { return content_length_; }
  // 0..1: 1 once succeeded; the received share of a known length before that; else 0.
  float Progress() const;
  // Memory and texture requests: the body (an error page too). Streaming: empty.
  const std::vector<std::uint8_t>& Body() const { return body_; }
  std::string_view BodyText() const;
  // Texture requests that succeeded: the decoded picture, the placeholder when
  // the body is not a picture. Otherwise nullptr.
  const image::Texture* Texture() const { return texture_ ? &*texture_ : nullptr; }

 private:
  friend class detail::Client;
  struct Token {};

 public:
  Request(Token, std::string url, Kind kind);

 private:
  bool CheckUnsent(std::string_view what) const;

  std::string url_;
  std::string refused_;  // why the address is refused; empty when it is fetchable
  Kind kind_;
  Options options_;
  std::shared_ptr<StreamHandler> handler_;
  Callback callback_;

  bool sent_ = false;
  bool done_ = false;
  Result result_ = Result::InProgress;
  long response_code_ = 0;
  std::string error_;
  std::uint64_t downloaded_ = 0;
  std::optional<std::uint64_t> content_length_;
  std::vector<std::uint8_t> body_;
  std::optional<image::Texture> texture_;
  std::unique_ptr<detail::Transfer> transfer_;
};

using RequestPtr = std::shared_ptr<Request>;

// Make, configure and send in one call.
RequestPtr Get(std::string url, const Options& options = {}, Request::Callback on_completed = {});
RequestPtr GetStream(std::string url, std::shared_ptr<StreamHandler> handler, const Options& options = {},
                     Request::Callback on_completed = {});
RequestPtr GetTexture(std::string url, const Options& options = {}, Request::Callback on_completed = {});

// Advances every transfer and runs the callbacks of requests that finished.
// Waits for network activity up to max_wait_seconds, and only when transfers
// are on the wire and nothing is ready to be reported; otherwise returns at
// once. Called from inside one of its own callbacks it does nothing (logged).
void Poll(double max_wait_seconds);
// Requests sent and not yet done (reported by a Poll).
std::size_t InFlightCount();

// "https" (the start value) or "http"; anything else is refused (logged).
bool SetDefaultScheme(std::string_view scheme);
const std::string& DefaultScheme();

// A host and port ("127.0.0.1:8080") that serves plain http only: addresses "https://" + that origin are
// fetched (and reported by Url) as "http://" + origin; every other address is unchanged. For the
// program's own loopback server, which the content reaches through "https:" + a stored address.
// Empty: none (the start value).
void SetPlainHttpOrigin(std::string origin);

// Run on the main thread before a transfer is handed to the network and before a video player opens an
// http(s) address: for the program's own loopback server, whose listening thread then starts only once
// something may connect to it. Empty: none (the start value).
void SetBeforeConnect(std::function<void()> hook);
// Runs that hook, if any.
void BeforeConnect();

// Ends every request as Aborted without calling anything back, releases the
// connections and restores the default scheme and the plain http origin. For tests and program exit.
void Shutdown();

}  // namespace engine::http
